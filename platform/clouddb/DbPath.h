#pragma once
// Paths and keys of the database tree: validation and normalization by the hosted service's rules
// (empty segments ignored, keys of at most 768 bytes without . $ # [ ] / or control characters,
// fewer than 32 levels).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DbPath {
public:
    static constexpr std::size_t kMaxKeyBytes = 768;
    static constexpr std::size_t kMaxDepth = 31; // levels below the root

    DbPath() = default;

    // Parses "a//b/c" into {"a","b","c"}; false with a readable error for an invalid key or depth.
    static bool Parse(std::string_view text, DbPath& out, std::string* error = nullptr);
    // "" when the key is valid, else why not.
    static std::string KeyError(std::string_view key);
    static bool IsValidKey(std::string_view key) { return KeyError(key).empty(); }
    static bool IsValidUtf8(std::string_view text);

    const std::vector<std::string>& Segments() const { return _segments; }
    std::size_t Depth() const { return _segments.size(); }
    bool IsRoot() const { return _segments.empty(); }
    std::string ToString() const;
    std::string Key() const { return _segments.empty() ? std::string() : _segments.back(); }

    DbPath Child(std::string key) const;
    DbPath Parent() const;
    // This path is an ancestor of (or equal to) other.
    bool Contains(const DbPath& other) const;
    bool Overlaps(const DbPath& other) const { return Contains(other) || other.Contains(*this); }

    bool operator==(const DbPath&) const = default;

private:
    std::vector<std::string> _segments;
};

} // namespace platform
