// Loading a database tree from JSON text (tree.json, raw JSON writes): never crashes; what loads
// exports and reloads to the same tree, and reads back as valid JSON.
#include "platform/clouddb/DbTree.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace {
// Builds JSON from the bytes, so most inputs are well-formed trees with odd keys and numbers.
struct Builder {
    const uint8_t* p;
    size_t n;
    uint8_t Next() { return n ? (--n, *p++) : 0; }
    nlohmann::json Value(int depth) {
        uint8_t kind = Next() % (depth > 34 ? 5 : 8);
        switch (kind) {
        case 0:
            return nullptr;
        case 1:
            return Next() % 2 == 0;
        case 2:
            return int64_t(int8_t(Next())) * (int64_t(1) << (Next() % 56)); // up to 2^62, no overflow
        case 3:
            return double(int8_t(Next())) / double(1 + Next());
        case 4:
            return std::string(Next() % 8, char(Next()));
        case 5: {
            nlohmann::json arr = nlohmann::json::array();
            for (int i = Next() % 5; i > 0; --i)
                arr.push_back(Value(depth + 1));
            return arr;
        }
        default: {
            static const char* keys[] = {"a",  "b",   "0", "1", "2", "07",        "-3",
                                         "10", "x.y", "",  "$", "ç", "4294967296"};
            nlohmann::json obj = nlohmann::json::object();
            for (int i = Next() % 5; i > 0; --i)
                obj[keys[Next() % 13]] = Value(depth + 1);
            return obj;
        }
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (size > 0 && data[0] % 2 == 1) {
        Builder b{data + 1, size - 1};
        nlohmann::json built = b.Value(0);
        // A value written by code (not parsed) may hold bytes that are not UTF-8: refused, never thrown.
        nlohmann::json normalized;
        if (platform::DbTree::Normalize(built, 0, true, normalized).empty()) (void)normalized.dump();
        text = built.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }
    platform::DbTree tree;
    std::string error;
    if (!platform::DbTree::Import(text, tree, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string exported = platform::DbTree::ExportText(tree.Root());
    platform::DbTree again;
    if (!platform::DbTree::Import(exported, again, &error)) std::abort();
    if (platform::DbTree::ExportText(again.Root()) != exported) std::abort();
    auto read = nlohmann::json::parse(platform::DbTree::ReadText(tree.Root()), nullptr, false);
    if (read.is_discarded() || read != platform::DbTree::Read(tree.Root())) std::abort();
    return 0;
}
