// Incoming links are outside input: reading their query and path must never fail or crash.
#include "engine/Log.h"
#include "src/core/UriExtensions.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string uri(reinterpret_cast<const char*>(data), size);
    auto parms = Kovalto::Networking::UriExtensions::GetParms("https://mirel.page.link/invite-friends?" + uri);
    for (auto& [key, value] : parms)
        for (char c : key + value)
            if (c == '/' || c == '&' || c == '?') __builtin_trap(); // normalised away
    (void)Kovalto::Networking::UriExtensions::GetParms(uri);
    (void)Kovalto::Networking::UriExtensions::AbsolutePathNormalized(uri);
    return 0;
}
