/*
 * Splits path text into validated key segments and compares paths segment by segment. Parse passes
 * each non-empty segment through KeyError, which in turn uses the UTF-8 check, so a parsed path
 * holds only valid keys. Child appends its key unchecked, which leaves validation to its caller.
 */
#include "platform/clouddb/DbPath.h"

#include <cstdint>

namespace platform {

// Decodes each sequence to its code point, because the lead and continuation bits alone do not
// rule out bad encodings. E2 82 AC gives 0x2, 0x82, then 0x20AC and passes; C0 80 decodes to 0 in
// two bytes and is refused as overlong.
bool DbPath::IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        std::size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the continuation bytes are read, or a sequence cut off at the end would
        // read past the text.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string DbPath::KeyError(std::string_view key) {
    if (key.empty()) return "Key is empty.";
    if (key.size() > kMaxKeyBytes) return "Key is longer than 768 bytes.";
    if (!IsValidUtf8(key)) return "Key is not valid UTF-8.";
    // Unsigned, since bytes of multi-byte characters could be negative as plain char and pass for
    // control characters.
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

// On failure out is left empty, which is also the root path, so callers must check the result
// before using it.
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

// Whole segments are compared, so "a/b" does not contain "a/bc". The root contains every path.
bool DbPath::Contains(const DbPath& other) const {
    if (_segments.size() > other._segments.size()) return false;
    for (std::size_t i = 0; i < _segments.size(); ++i)
        if (_segments[i] != other._segments[i]) return false;
    return true;
}

} // namespace platform
