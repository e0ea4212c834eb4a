// Path and key validation of the embedded database: never crashes, and what it accepts is stable.
#include "platform/clouddb/DbPath.h"
#include "platform/clouddb/DbTree.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::DbPath path;
    std::string error;
    bool ok = platform::DbPath::Parse(text, path, &error);
    if (ok == !error.empty() && !ok) std::abort();
    if (ok) {
        if (path.Depth() > platform::DbPath::kMaxDepth) std::abort();
        for (auto& key : path.Segments())
            if (!platform::DbPath::IsValidKey(key) || key.size() > platform::DbPath::kMaxKeyBytes)
                std::abort();
        platform::DbPath again;
        if (!platform::DbPath::Parse(path.ToString(), again) || !(again == path)) std::abort();
        if (!path.Contains(path) || !path.Parent().Contains(path)) std::abort();
    }
    // The child order must be a strict weak order over any keys.
    platform::DbKeyOrder less;
    std::string a = text.substr(0, size / 2), b = text.substr(size / 2);
    if (less(a, b) && less(b, a)) std::abort();
    if (less(a, a)) std::abort();
    return 0;
}
