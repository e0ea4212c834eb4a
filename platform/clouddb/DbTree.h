#pragma once
// The JSON tree as the hosted service stores it: objects of keyed children and primitive leaves
// (no arrays, no nulls, no empty nodes), children in the service's order. Reads convert
// array-like objects back to arrays; exports keep the stored form.
#include "platform/clouddb/DbPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// Keys that parse as 32-bit integers first, numerically (on a tie the shorter text first), then
// the others byte by byte.
struct DbKeyOrder {
    static std::optional<int64_t> AsInt32(std::string_view key);
    bool operator()(const std::string& a, const std::string& b) const {
        // Most keys cannot be numbers at all: compare them as bytes without parsing.
        if (!MayBeInt(a) && !MayBeInt(b)) return Bytewise(a, b);
        return Compare(a, b);
    }
    // Byte order, inlined: keys are short, and a call to memcmp per step of a lookup costs more.
    static bool Bytewise(const std::string& a, const std::string& b) {
        std::size_t n = a.size() < b.size() ? a.size() : b.size();
        const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
        const unsigned char* y = reinterpret_cast<const unsigned char*>(b.data());
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return x[i] < y[i];
        return a.size() < b.size();
    }

private:
    static bool MayBeInt(const std::string& k) {
        return !k.empty() && ((k[0] >= '0' && k[0] <= '9') || k[0] == '-');
    }
    static bool Compare(const std::string& a, const std::string& b);
};

struct DbNode {
    nlohmann::json leaf; // null for an object node
    std::map<std::string, DbNode, DbKeyOrder> children;
    bool Empty() const { return leaf.is_null() && children.empty(); }
};

class DbTree {
public:
    static constexpr std::size_t kMaxStringBytes = 10u * 1024 * 1024;

    // Checks a value to be written `depth` levels below the root and brings it to the stored form:
    // numbers as doubles (whole ones as integers), arrays as index-keyed objects, nulls and empty
    // objects dropped (an empty result is null). Server-value placeholders are kept when allowed.
    // Returns "" or a readable error.
    static std::string Normalize(const nlohmann::json& in, std::size_t depth, bool allowServerValues,
                                 nlohmann::json& out);
    static bool IsServerValue(const nlohmann::json& v);
    // Replaces placeholders in a normalized value with the server's values; `existing` is the node
    // currently stored where the value goes (for increments).
    static void ResolveServerValues(nlohmann::json& value, const DbNode* existing, int64_t nowMs);

    const DbNode* Find(const DbPath& path) const;
    // Replaces the node at path with a normalized, resolved value (null deletes); parents are
    // created, and parents left empty vanish. Returns true when the tree changed.
    bool Set(const DbPath& path, const nlohmann::json& value);
    void Clear() { _root = DbNode{}; }
    const DbNode& Root() const { return _root; }

    // Stored form (objects, no arrays conversion); null when missing.
    nlohmann::json Export(const DbPath& path) const;
    static nlohmann::json Export(const DbNode& node);
    // Read form (arrays converted at every level); null when missing.
    nlohmann::json Read(const DbPath& path) const;
    static nlohmann::json Read(const DbNode& node);
    // The same two as JSON text, children in the service's order.
    static std::string ExportText(const DbNode& node);
    static std::string ReadText(const DbNode& node);

    // Loads an exported tree (JSON text); false with an error on invalid text or content.
    static bool Import(std::string_view text, DbTree& out, std::string* error);

private:
    DbNode _root;
};

} // namespace platform
