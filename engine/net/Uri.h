#pragma once
// Percent-encoding of data placed into URLs.
#include <string>
#include <string_view>

namespace engine {

class Uri {
public:
    // Every byte except the unreserved characters (A-Z a-z 0-9 - . _ ~) becomes %XX, so the text
    // stays one piece of data wherever it lands in a URL (path segment or query value).
    static std::string EscapeDataString(std::string_view text);
    // The inverse; a malformed escape is kept as written.
    static std::string UnescapeDataString(std::string_view text);
};

} // namespace engine
