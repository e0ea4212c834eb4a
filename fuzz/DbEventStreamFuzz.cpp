// The database's event stream as the networked client reads it, and the access rules the server
// applies to a path taken from a URL: never crashes, and what is read is read whole.
#include "devserver/DatabaseRules.h"
#include "platform/clouddb/DbPath.h"
#include "platform/clouddb/HttpDbTransport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Fed whole or in two pieces, the same events come out.
    std::vector<std::pair<std::string, std::string>> whole, split;
    std::string buffer = text;
    platform::HttpDbTransport::ParseEvents(
        buffer, [&](const std::string& e, const std::string& d) { whole.emplace_back(e, d); });
    std::string pieces = text.substr(0, size / 3);
    platform::HttpDbTransport::ParseEvents(
        pieces, [&](const std::string& e, const std::string& d) { split.emplace_back(e, d); });
    pieces += text.substr(size / 3);
    platform::HttpDbTransport::ParseEvents(
        pieces, [&](const std::string& e, const std::string& d) { split.emplace_back(e, d); });
    if (buffer.size() > text.size()) std::abort();
    if (text.find("\r") == std::string::npos && (whole != split || buffer != pieces)) std::abort();

    platform::DbPath path;
    if (platform::DbPath::Parse(text, path)) {
        // Nobody signed in reaches nothing; a path someone may write is one it may also read.
        if (mirel::devserver::DbAllowed("", path, mirel::devserver::DbAccess::Read)) std::abort();
        bool write = mirel::devserver::DbAllowed("uid1", path, mirel::devserver::DbAccess::Write, 1);
        if (write && !mirel::devserver::DbAllowed("uid1", path, mirel::devserver::DbAccess::Read))
            std::abort();
        if (platform::HttpDbTransport::EncodePath(path).find_first_of("?#.$[] ") != std::string::npos)
            std::abort();
    }
    return 0;
}
