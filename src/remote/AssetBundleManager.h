#pragma once
// Downloaded asset bundles on the device: fetched over the request layer, checked, saved under the
// data folder's "AssetData" (through a temporary name, so a crash never leaves half a pack), and
// opened once and cached for reading by name.
#include "engine/AssetBundle.h"
#include "engine/Routine.h"
#include "engine/net/WebRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Kovalto {

class AssetBundleManager {
public:
    static constexpr const char* folderName = "AssetData";
    static constexpr const char* kExtension = ".bundle";

    using CallbackDownload = std::function<void(bool)>;
    template <class T> using CallbackAsset = std::function<void(std::optional<T>)>;

    // The data folder's "AssetData".
    static std::string path();
    static std::string FilePath(const std::string& assetName);
    // Full file path -> the opened bundle.
    static std::map<std::string, std::shared_ptr<engine::AssetBundle>>& DictionaryAssetsBundle();

    // Starts a GET of `url` on the static routine host and returns the request at once. When it
    // succeeds and the body opens as a bundle, the body replaces the pack's file; the callback
    // (which may be empty) then says whether the new file is in place.
    static std::shared_ptr<engine::WebRequest>
    DownloadAsset(const std::string& url, const std::string& assetName, CallbackDownload callbackDownload);
    // Writes `data` to `path` through a temporary file; logs the outcome. False when it failed.
    static bool SaveData(const std::string& data, const std::string& path);

    // The named object of the pack, or nothing (no file, no object, an unreadable one).
    template <class T>
    static std::optional<T> LoadAsset(const std::string& assetName, const std::string& objectName);
    // Opens the pack without the cache, on the static host; the callback gets the object or nothing.
    template <class T>
    static void LoadAssetAsync(const std::string& assetName, const std::string& objectName,
                               CallbackAsset<T> callback);
    static engine::Routine LoadAssetAsyncRoutine(std::string assetName, std::string objectName,
                                                 std::function<void(std::optional<nlohmann::json>)> callback);

    static void UnloadAssetBundle(const std::string& assetName, bool unloadAllLoadedObjects);
    static void UnloadAllAssetsBundle(bool unloadAllLoadedObjects);

    // The cached or newly opened pack, or null.
    static std::shared_ptr<engine::AssetBundle> Open(const std::string& assetName);

private:
    template <class T> static std::optional<T> Convert(std::optional<nlohmann::json> object);
    static void LogNotConverted(const std::string& objectName, const std::exception& e);
    static void StartLoadAsync(engine::Routine routine);
};

template <class T> std::optional<T> AssetBundleManager::Convert(std::optional<nlohmann::json> object) {
    if (!object) return std::nullopt;
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return object;
    } else {
        return T::FromJson(*object);
    }
}

template <class T>
std::optional<T> AssetBundleManager::LoadAsset(const std::string& assetName, const std::string& objectName) {
    try {
        auto bundle = Open(assetName);
        if (!bundle) return std::nullopt;
        return Convert<T>(bundle->LoadAsset(objectName));
    } catch (const std::exception& e) {
        LogNotConverted(objectName, e);
        return std::nullopt;
    }
}

template <class T>
void AssetBundleManager::LoadAssetAsync(const std::string& assetName, const std::string& objectName,
                                        CallbackAsset<T> callback) {
    StartLoadAsync(
        LoadAssetAsyncRoutine(assetName, objectName, [callback, objectName](std::optional<nlohmann::json> o) {
            std::optional<T> value;
            try {
                value = Convert<T>(std::move(o));
            } catch (const std::exception& e) {
                LogNotConverted(objectName, e);
            }
            if (callback) callback(std::move(value));
        }));
}

} // namespace Kovalto
