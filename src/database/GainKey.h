#pragma once
// Gain keys become database keys: one that could name another node is refused.
#include <string_view>

namespace Kovalto::DataBase {

inline bool IsValidDatabaseKey(std::string_view key) {
    if (key.empty() || key.size() > 768) return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f || c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return false;
    return true;
}

} // namespace Kovalto::DataBase
