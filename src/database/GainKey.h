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

// Invite codes are 10 digits. Codes come from outside (typed, or in a link), so anything else is
// refused before it can become part of a database path.
inline bool IsValidInviteCode(std::string_view code) {
    if (code.size() != 10) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace Kovalto::DataBase
