// URL templates come from data: a malformed one is an error, and arguments never leave their place.
#include "engine/text/FormatError.h"
#include "src/backend/UrlTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    std::string templ = input.substr(0, cut);
    std::string arg = cut == std::string::npos ? "" : input.substr(cut + 1);
    try {
        std::string url = Kovalto::Networking::UrlTemplate::Apply(templ, {arg, 12.5, 7});
        // Whatever the argument held, none of its URL-shaping characters survive unescaped.
        std::string plain = Kovalto::Networking::UrlTemplate::Apply("{0}", {arg});
        if (plain.find_first_of("&?#/= ") != std::string::npos) std::abort();
        (void)url;
    } catch (const engine::FormatError&) {
    }
    return 0;
}
