/*
 * Copies a template to the output in one pass, replacing each numbered item with its argument's
 * formatted and escaped text. Literal characters go through unescaped, so the template's own
 * separators keep their meaning. A malformed item raises an error, so no partly filled address is
 * returned.
 */
#include "src/backend/UrlTemplate.h"

#include "engine/net/Uri.h"
#include "engine/text/FormatError.h"

namespace Kovalto::Networking {

std::string UrlTemplate::Apply(std::string_view templ, const std::vector<engine::FormatArg>& args) {
    return Apply(templ, args, engine::Culture::Current());
}

std::string UrlTemplate::Apply(std::string_view templ, const std::vector<engine::FormatArg>& args,
                               const engine::Culture& culture) {
    std::string out;
    out.reserve(templ.size() + 32);
    size_t i = 0;
    while (i < templ.size()) {
        char c = templ[i];
        if (c == '}') {
            // A doubled brace stands for one literal brace; a single '}' here closes nothing,
            // because an item's own closing brace is consumed with the item.
            if (i + 1 < templ.size() && templ[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw engine::FormatError("Input string was not in a correct format.");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < templ.size() && templ[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        size_t close = templ.find('}', i + 1);
        if (close == std::string_view::npos) throw engine::FormatError("Input string was not in a correct format.");
        std::string_view item = templ.substr(i + 1, close - i - 1);
        size_t digits = 0;
        while (digits < item.size() && item[digits] >= '0' && item[digits] <= '9') ++digits;
        // An item must start with its number, so "{}" and "{ 0}" are refused. Six digits at most
        // keep the value at 999999 or less, well within what stoul can return.
        if (digits == 0 || digits > 6) throw engine::FormatError("Input string was not in a correct format.");
        size_t index = std::stoul(std::string(item.substr(0, digits)));
        if (index >= args.size())
            throw engine::FormatError("Index (zero based) must be greater than or equal to zero and less than the size "
                                      "of the argument list.");
        // The one item, renumbered to 0, formatted alone, then escaped.
        std::string single = "{0" + std::string(item.substr(digits)) + "}";
        // Formatting one item at a time lets the escaping reach the argument's text alone. With
        // "{1:F2}", digits is 1, the rest is ":F2", and "{0:F2}" is formatted with args[1] as its
        // only argument.
        auto formatted = engine::FormatSpan(culture, single, &args[index], 1);
        if (!formatted.ok) throw engine::FormatError(formatted.error);
        out += engine::Uri::EscapeDataString(formatted.text);
        i = close + 1;
    }
    return out;
}

} // namespace Kovalto::Networking
