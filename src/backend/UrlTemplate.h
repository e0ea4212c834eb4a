#pragma once
// Fills a URL template's numbered placeholders ({0}, {1:F2}, ...) with composite formatting, each
// argument's text escaped as URL data: whatever a player typed (a name, an e-mail, a Pix key with
// "&", "#", "?" or spaces) stays one value and can never change which request is made.
#include "engine/text/Format.h"

#include <string>
#include <string_view>
#include <vector>

namespace Kovalto::Networking {

class UrlTemplate {
public:
    // Throws engine::FormatError for a malformed template or a missing argument.
    static std::string Apply(std::string_view templ, const std::vector<engine::FormatArg>& args);
    static std::string Apply(std::string_view templ, const std::vector<engine::FormatArg>& args,
                             const engine::Culture& culture);
};

} // namespace Kovalto::Networking
