#pragma once
// The resource store: files under content/resources addressed by path without extension
// ("URL/Settings/URLSettings" is URL/Settings/URLSettings.json). JSON assets name their type in a
// "$type" member, so "every asset of a type" is a lookup by type.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Asset {
    std::string path; // resource path, no extension
    nlohmann::json data;
};

class Resources {
public:
    static void SetRoot(const std::string& folder); // default: the source tree's content/resources
    static const std::string& Root();

    // Text of the file at `path` (tries .json, .txt, then the exact name).
    static std::optional<std::string> LoadText(const std::string& path);
    // The JSON asset at `path`; nullopt if absent. Throws for a file that is not valid JSON.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    // Every JSON asset under `folder` ("" = the whole store) whose "$type" is `type`, in path order.
    static std::vector<Asset> LoadAllOfType(const std::string& type, const std::string& folder = "");
    // Every text asset directly in `folder`, in path order.
    static std::vector<Asset> LoadAllText(const std::string& folder);

    // Assets added in memory (tests, generated content) shadow files with the same path.
    static void Add(const std::string& path, nlohmann::json data);
    static void AddText(const std::string& path, std::string text);
    static void Remove(const std::string& path);
    static void ClearAdded();
    static void Reset();
    // Changes whenever the store's answers may change (root, added or removed assets, reset), so
    // a cache of what it read knows when to read again.
    static uint64_t Generation();
};

} // namespace engine
