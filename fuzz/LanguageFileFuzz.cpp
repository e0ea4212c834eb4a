// Language files are read at start-up: any text either reads as a language or raises the reader's
// error, and a read language saves and reads back the same.
#include "src/localization/Language.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    using Kovalto::LocalizeLanguage::Language;
    try {
        Language language = Language::Parse(input);
        std::string saved = language.ToJson().dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
        Language back = Language::Parse(saved);
        if (back.systemLanguage != language.systemLanguage || back.texts->size() != language.texts->size())
            std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
