#pragma once
// Asset bundles: a file holding named assets, opened as a whole and read by name. Here a bundle
// file is one JSON object whose members are the assets. Bundles come from downloads, so opening
// checks the file (size, nesting, shape) and a bad one opens as nothing, with the reason.
#include "engine/Task.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetBundle {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxDepth = 64;

    // Null when the file is missing or is not a bundle; `error` says why.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
    // The same from text already in memory.
    static std::shared_ptr<AssetBundle> LoadFromMemory(const std::string& text, std::string* error = nullptr);
    // Whether the text would open as a bundle, without opening it (safe on any thread).
    static bool Validate(const std::string& text, std::string* error = nullptr);

    struct LoadRequest {
        Task task = MakeTask();
        std::shared_ptr<AssetBundle> assetBundle; // null when it did not open
    };
    // Opens on a later frame.
    static std::shared_ptr<LoadRequest> LoadFromFileAsync(const std::string& path);

    // A copy of the named asset, or nothing (also once the bundle is unloaded).
    std::optional<nlohmann::json> LoadAsset(const std::string& name) const;
    struct AssetRequest {
        Task task = MakeTask();
        std::optional<nlohmann::json> asset;
    };
    std::shared_ptr<AssetRequest> LoadAssetAsync(const std::string& name) const;
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;

    // Assets already read are copies and stay valid whatever `unloadAllLoadedObjects` says.
    void Unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return _loaded; }
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Bundles opened and not unloaded.
    static size_t LoadedCount();

    ~AssetBundle();

private:
    AssetBundle() = default;
    nlohmann::json _assets;
    bool _loaded = true;
};

} // namespace engine
