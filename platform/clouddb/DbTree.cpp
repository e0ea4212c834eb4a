/*
 * Holds the database as nested nodes, each with either a leaf value or children, and converts
 * between that form and JSON. A value must be normalized before Set stores it, and its server
 * values resolved in between, while the old node can still be read. Nulls and empty objects are
 * not stored: normalizing drops them and Set prunes parents that a delete leaves empty. Arrays are
 * stored as objects with index keys; the Export functions show them that way, while the Read
 * functions turn suitable nodes back into arrays.
 */
#include "platform/clouddb/DbTree.h"

#include <charconv>

#include <cmath>
#include <limits>

namespace platform {
using nlohmann::json;

// Strips leading zeros but keeps the last character, so "0" and "00" both give 0 and "007" gives
// 7. At most ten digits remain, which cannot overflow the 64-bit sum before the range check.
// "2147483648" passes the digit count but not the range, so it counts as text, as do "-" and the
// empty key.
std::optional<int64_t> DbKeyOrder::AsInt32(std::string_view key) {
    // -?0*\d{1,10} within the 32-bit range.
    std::size_t i = 0;
    bool negative = false;
    if (i < key.size() && key[i] == '-') {
        negative = true;
        ++i;
    }
    std::size_t start = i;
    while (i < key.size() && key[i] == '0' && key.size() - i > 1)
        ++i;
    std::size_t digits = key.size() - i;
    if (key.size() == start || digits == 0 || digits > 10) return std::nullopt;
    int64_t v = 0;
    for (; i < key.size(); ++i) {
        char c = key[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return v;
}

// Integer keys come first in numeric order, then the rest as text. Keys with equal numbers still
// need an order, or a map would take them for the same key: "7" sorts before "07" by length, and
// "-0" and "00" are told apart by their bytes.
bool DbKeyOrder::Compare(const std::string& a, const std::string& b) {
    auto ia = AsInt32(a), ib = AsInt32(b);
    if (ia && ib) {
        if (*ia != *ib) return *ia < *ib;
        if (a.size() != b.size()) return a.size() < b.size();
        return Bytewise(a, b);
    }
    if (ia) return true;
    if (ib) return false;
    return Bytewise(a, b);
}

// Accepts exactly {".sv": "timestamp"} or {".sv": {"increment": number}}. Another key beside
// either one makes it an ordinary, and then invalid, object.
bool DbTree::IsServerValue(const json& v) {
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.find(".sv");
    if (it == v.end()) return false;
    if (it->is_string()) return *it == "timestamp";
    if (it->is_object() && it->size() == 1) {
        auto inc = it->find("increment");
        return inc != it->end() && inc->is_number();
    }
    return false;
}

namespace {
// Every number passes through double, so 3.0 is stored as the integer 3, and integers beyond 2^53
// are rounded to the nearest double: 9007199254740993 becomes 9007199254740992.
std::string NormalizeNumber(const json& in, json& out) {
    double d = in.get<double>();
    if (!std::isfinite(d)) return "Numbers must be finite (NaN and infinities are refused).";
    // The bound lies just under 2^63, which keeps the cast to int64_t defined.
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18)
        out = static_cast<int64_t>(d);
    else
        out = d;
    return {};
}

// Returns an error text, or an empty string with the result in out. depth is the level at which
// the value itself will sit, so path and nesting share one limit.
std::string NormalizeAt(const json& in, std::size_t depth, bool allowSv, json& out) {
    switch (in.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        out = nullptr;
        return {};
    case json::value_t::boolean:
        out = in;
        return {};
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return NormalizeNumber(in, out);
    case json::value_t::string:
        if (in.get_ref<const std::string&>().size() > DbTree::kMaxStringBytes)
            return "String is larger than 10 MB.";
        if (!DbPath::IsValidUtf8(in.get_ref<const std::string&>())) return "String is not valid UTF-8.";
        out = in;
        return {};
    case json::value_t::binary:
        return "Binary values are not supported.";
    default:
        break;
    }
    // Has to be tested before the children are visited, because ".sv" contains a dot and would
    // fail the key check.
    if (in.is_object() && in.contains(".sv")) {
        if (!allowSv || !DbTree::IsServerValue(in)) return "Invalid server value.";
        out = json::object();
        json inc;
        if (in[".sv"].is_object()) {
            auto err = NormalizeNumber(in[".sv"]["increment"], inc);
            if (!err.empty()) return err;
            out[".sv"] = json{{"increment", inc}};
        } else {
            out[".sv"] = "timestamp";
        }
        return {};
    }
    json obj = json::object();
    auto child = [&](const std::string& key, const json& v) -> std::string {
        std::string why = DbPath::KeyError(key);
        if (!why.empty()) return "Invalid key \"" + key.substr(0, 100) + "\" in value: " + why;
        if (depth + 1 > DbPath::kMaxDepth) return "Value is nested 32 or more levels deep.";
        json c;
        auto err = NormalizeAt(v, depth + 1, allowSv, c);
        if (!err.empty()) return err;
        // Dropping null children here and turning an emptied object into null below works upwards:
        // in {"a":{"b":null}} b goes, then a, and the whole value becomes null, which Set treats
        // as a delete.
        if (!c.is_null()) obj[key] = std::move(c);
        return {};
    };
    // Indexes become keys and null elements vanish, so [5,null,7] is stored as {"0":5,"2":7}.
    if (in.is_array()) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            auto err = child(std::to_string(i), in[i]);
            if (!err.empty()) return err;
        }
    } else {
        for (auto it = in.begin(); it != in.end(); ++it) {
            auto err = child(it.key(), it.value());
            if (!err.empty()) return err;
        }
    }
    if (obj.empty())
        out = nullptr;
    else
        out = std::move(obj);
    return {};
}

// Replaces whatever the node held, without merging. Clearing the children for a leaf, and the leaf
// for an object, keeps a node from having both.
void BuildNode(const json& v, DbNode& node) {
    node.children.clear();
    if (!v.is_object()) {
        node.leaf = v;
        return;
    }
    node.leaf = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->is_null()) continue;
        DbNode& c = node.children[it.key()];
        BuildNode(*it, c);
        if (c.Empty()) node.children.erase(it.key());
    }
}

// Compares without building a second tree. Equal child counts plus a match for every key of v
// prove that the key sets are the same.
bool SameAs(const DbNode& node, const json& v) {
    if (!v.is_object()) return node.children.empty() && node.leaf == v;
    if (!node.leaf.is_null() || node.children.size() != v.size()) return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        auto c = node.children.find(it.key());
        if (c == node.children.end() || !SameAs(c->second, *it)) return false;
    }
    return true;
}

// True when all keys are plain decimal indexes without leading zeros and the highest is below
// twice the child count. Keys 0, 2, 3 qualify (3 < 6, length 4); a lone key 5 does not (5 >= 2).
// The null slots therefore never outnumber the children.
bool ArrayLike(const DbNode& node, std::size_t& length) {
    if (node.children.empty()) return false;
    uint64_t maxKey = 0;
    for (auto& [k, c] : node.children) {
        // Eighteen digits fit in uint64_t, so the sum below cannot overflow.
        if (k.empty() || k.size() > 18 || (k.size() > 1 && k[0] == '0')) return false;
        uint64_t v = 0;
        for (char ch : k) {
            if (ch < '0' || ch > '9') return false;
            v = v * 10 + uint64_t(ch - '0');
        }
        if (v > maxKey) maxKey = v;
    }
    if (maxKey >= 2 * uint64_t(node.children.size())) return false;
    length = std::size_t(maxKey) + 1;
    return true;
}

// Snapshots serialise the whole tree in the frame: leaves and keys are written without a
// temporary string each where the JSON library would give the same text.
void AppendLeaf(const json& leaf, std::string& out) {
    // The longest 64-bit integer takes 20 characters. to_chars adds no terminator, hence the
    // append up to r.ptr.
    char buf[24];
    if (leaf.is_number_integer()) {
        auto r = leaf.is_number_unsigned() ? std::to_chars(buf, buf + sizeof buf, leaf.get<uint64_t>())
                                           : std::to_chars(buf, buf + sizeof buf, leaf.get<int64_t>());
        out.append(buf, r.ptr);
    } else if (leaf.is_boolean()) {
        out += leaf.get<bool>() ? "true" : "false";
    } else {
        out += leaf.dump();
    }
}

// Valid keys hold no control characters, so quotes and backslashes are all that need escaping.
void AppendKey(const std::string& key, std::string& out) {
    out += '"';
    for (char c : key) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendText(const DbNode& node, bool convertArrays, std::string& out) {
    if (node.children.empty()) {
        AppendLeaf(node.leaf, out);
        return;
    }
    std::size_t length = 0;
    if (convertArrays && ArrayLike(node, length)) {
        // Children iterate in numeric order here, all keys being canonical integers.
        out += '[';
        std::size_t next = 0;
        for (auto& [k, c] : node.children) {
            std::size_t index = std::stoul(k);
            // Fills the gap before this child, next being the number of slots written so far. For
            // keys 0 and 2: the first value, then ",null", then a comma and the second value.
            for (; next < index; ++next)
                out += next ? ",null" : "null";
            if (next) out += ',';
            AppendText(c, convertArrays, out);
            next = index + 1;
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    for (auto& [k, c] : node.children) {
        if (!first) out += ',';
        first = false;
        AppendKey(k, out);
        out += ':';
        AppendText(c, convertArrays, out);
    }
    out += '}';
}
} // namespace

// depth is the level of the path being written. At level 31 a leaf is still accepted, but an
// object with a child is not.
std::string DbTree::Normalize(const json& in, std::size_t depth, bool allowServerValues, json& out) {
    if (depth > DbPath::kMaxDepth) return "Invalid path: 32 or more levels deep.";
    return NormalizeAt(in, depth, allowServerValues, out);
}

// existing is the node now stored at the value's own path, or null if there is none. It must still
// hold the old data, so this runs before Set.
void DbTree::ResolveServerValues(json& value, const DbNode* existing, int64_t nowMs) {
    if (!value.is_object()) return;
    if (IsServerValue(value)) {
        // sv and n refer into value, so they must not be read once value has been assigned.
        const json& sv = value[".sv"];
        if (sv.is_string()) {
            value = nowMs;
            return;
        }
        const json& n = sv["increment"];
        // Only a numeric leaf can be added to. For a missing node, text or an object, the
        // increment itself becomes the value.
        const json* old =
            existing && existing->children.empty() && existing->leaf.is_number() ? &existing->leaf : nullptr;
        if (!old) {
            value = n;
        } else if (old->is_number_integer() && n.is_number_integer()) {
            int64_t a = old->get<int64_t>(), b = n.get<int64_t>(), r;
            // A sum outside int64_t is stored as a double instead of wrapping around.
            if (__builtin_add_overflow(a, b, &r))
                value = double(a) + double(b);
            else
                value = r;
        } else {
            json sum;
            // Normalizing again turns a whole result back into an integer: 1.5 plus 0.5 is stored
            // as 2.
            NormalizeNumber(json(old->get<double>() + n.get<double>()), sum);
            value = sum;
        }
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const DbNode* child = nullptr;
        if (existing) {
            auto c = existing->children.find(it.key());
            if (c != existing->children.end()) child = &c->second;
        }
        ResolveServerValues(*it, child, nowMs);
    }
}

const DbNode* DbTree::Find(const DbPath& path) const {
    const DbNode* node = &_root;
    for (auto& k : path.Segments()) {
        auto it = node->children.find(k);
        if (it == node->children.end()) return nullptr;
        node = &it->second;
    }
    return node;
}

// Expects a normalized value; an empty object, for instance, would leave an empty node behind.
// Returns false when the tree already held this value, or when there was nothing to delete.
bool DbTree::Set(const DbPath& path, const json& value) {
    auto& segs = path.Segments();
    if (value.is_null()) {
        // Delete, then prune the parents left empty, bottom up.
        std::vector<DbNode*> chain{&_root};
        for (auto& k : segs) {
            auto it = chain.back()->children.find(k);
            if (it == chain.back()->children.end()) return false;
            chain.push_back(&it->second);
        }
        if (segs.empty()) {
            bool changed = !_root.Empty();
            _root = DbNode{};
            return changed;
        }
        chain.back()->children.clear();
        chain.back()->leaf = nullptr;
        // chain[i] is the node reached after i segments, so its key in chain[i - 1] is segs[i -
        // 1]. Deleting a/b/c removes c, then b and a if nothing else is under them, and stops at
        // the first node still in use. The root itself is not erased.
        for (std::size_t i = segs.size(); i > 0; --i) {
            if (!chain[i]->Empty()) break;
            chain[i - 1]->children.erase(segs[i - 1]);
        }
        return true;
    }
    // One walk: as far as the path exists, then create the rest.
    DbNode* node = &_root;
    std::size_t i = 0;
    for (; i < segs.size(); ++i) {
        auto it = node->children.find(segs[i]);
        if (it == node->children.end()) break;
        node = &it->second;
    }
    // Reaching the end means the node exists and may be equal; otherwise node is the deepest
    // existing ancestor. With a = 5, setting a/b clears the 5 before b is added.
    if (i == segs.size()) {
        if (SameAs(*node, value)) return false; // unchanged values leave the tree alone
    } else {
        node->leaf = nullptr; // a leaf parent becomes an object
        for (; i < segs.size(); ++i)
            node = &node->children.emplace(segs[i], DbNode{}).first->second;
    }
    BuildNode(value, *node);
    return true;
}

json DbTree::Export(const DbNode& node) {
    if (node.children.empty()) return node.leaf;
    json obj = json::object();
    for (auto& [k, c] : node.children)
        obj[k] = Export(c);
    return obj;
}

// A path that does not exist gives null, the same as a null value.
json DbTree::Export(const DbPath& path) const {
    const DbNode* n = Find(path);
    return n ? Export(*n) : json();
}

json DbTree::Read(const DbNode& node) {
    if (node.children.empty()) return node.leaf;
    std::size_t length = 0;
    if (ArrayLike(node, length)) {
        json arr = json::array();
        // New slots start as null, which fills the gaps. ArrayLike set length to the highest index
        // plus one, so each index below is in range.
        arr.get_ref<json::array_t&>().resize(length);
        for (auto& [k, c] : node.children)
            arr[std::stoul(k)] = Read(c);
        return arr;
    }
    json obj = json::object();
    for (auto& [k, c] : node.children)
        obj[k] = Read(c);
    return obj;
}

json DbTree::Read(const DbPath& path) const {
    const DbNode* n = Find(path);
    return n ? Read(*n) : json();
}

std::string DbTree::ExportText(const DbNode& node) {
    std::string s;
    AppendText(node, false, s);
    return s;
}

std::string DbTree::ReadText(const DbNode& node) {
    std::string s;
    AppendText(node, true, s);
    return s;
}

// Clears out first, so a failed import leaves an empty tree, not the previous one. Parsing runs
// without exceptions and reports bad text as a discarded value. Server-value placeholders are
// refused, because nothing here resolves them.
bool DbTree::Import(std::string_view text, DbTree& out, std::string* error) {
    out.Clear();
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "Tree is not valid JSON.";
        return false;
    }
    json normalized;
    std::string err = Normalize(parsed, 0, false, normalized);
    if (!err.empty()) {
        if (error) *error = "Tree is not a valid database tree: " + err;
        return false;
    }
    // For the text "null" or "{}" this is a delete on an empty tree, which changes nothing and
    // still counts as success.
    out.Set(DbPath(), normalized);
    return true;
}

} // namespace platform
