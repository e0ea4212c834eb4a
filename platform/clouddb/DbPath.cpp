#include "platform/clouddb/DbPath.h"

namespace platform {

std::string DbPath::KeyError(std::string_view key) {
    if (key.empty()) return "Key is empty.";
    if (key.size() > kMaxKeyBytes) return "Key is longer than 768 bytes.";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) return "Key contains a control character.";
        switch (c) {
        case '.':
        case '$':
        case '#':
        case '[':
        case ']':
        case '/':
            return std::string("Key contains an invalid character '") + char(c) + "'.";
        default:
            break;
        }
    }
    return {};
}

bool DbPath::Parse(std::string_view text, DbPath& out, std::string* error) {
    out._segments.clear();
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t j = text.find('/', i);
        if (j == std::string_view::npos) j = text.size();
        if (j > i) {
            std::string_view key = text.substr(i, j - i);
            std::string why = KeyError(key);
            if (!why.empty()) {
                if (error) *error = "Invalid path \"" + std::string(text.substr(0, 200)) + "\": " + why;
                out._segments.clear();
                return false;
            }
            if (out._segments.size() >= kMaxDepth) {
                if (error) *error = "Invalid path: 32 or more levels deep.";
                out._segments.clear();
                return false;
            }
            out._segments.emplace_back(key);
        }
        i = j + 1;
    }
    return true;
}

std::string DbPath::ToString() const {
    std::string s;
    for (auto& k : _segments) {
        if (!s.empty()) s += '/';
        s += k;
    }
    return s;
}

DbPath DbPath::Child(std::string key) const {
    DbPath p = *this;
    p._segments.push_back(std::move(key));
    return p;
}

DbPath DbPath::Parent() const {
    DbPath p = *this;
    if (!p._segments.empty()) p._segments.pop_back();
    return p;
}

bool DbPath::Contains(const DbPath& other) const {
    if (_segments.size() > other._segments.size()) return false;
    for (std::size_t i = 0; i < _segments.size(); ++i)
        if (_segments[i] != other._segments[i]) return false;
    return true;
}

} // namespace platform
