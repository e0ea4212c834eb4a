#include "src/backend/JsonReader.h"

namespace Kovalto::Networking {

nlohmann::json JsonReader::ParseText(std::string_view text) {
    // Deeply nested input would exhaust the stack of the recursive reader; refuse it first.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > 256) throw JsonReadError("The reply is nested too deeply.");
        } else if (c == ']' || c == '}') --depth;
    }
    return nlohmann::json::parse(text);
}

} // namespace Kovalto::Networking
