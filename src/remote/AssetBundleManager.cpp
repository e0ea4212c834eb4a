/*
 * Fetches bundle files, checks them, keeps them on disk and reads objects out of them.
 * DownloadAsset hands Transfer to the static routine host; Transfer awaits the request, lets a
 * worker run CheckAndWrite and passes the outcome to the callback. LoadAsset reads through Open
 * and its cache, while LoadAssetAsyncRoutine opens the file itself and leaves the cache alone.
 * Downloading, opening and unloading all derive the file from the asset name with FilePath, so
 * they agree on it.
 */
#include "src/remote/AssetBundleManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "platform/DurableFile.h"
#include "src/core/AsyncStaticCoroutine.h"

#include <algorithm>
#include <filesystem>
#include <future>

namespace fs = std::filesystem;

namespace Kovalto {
namespace {

// Used for log text only; the file calls get the path unchanged.
std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// What the worker did with a downloaded pack: checked and written, or why not.
struct Stored {
    bool valid = false;
    std::string invalidReason;
    std::optional<std::string> writeError; // set when writing failed
};

// Checking and writing can take longer than a frame for a large pack, so a worker does both.
Stored CheckAndWrite(const std::string& data, const std::string& path) {
    Stored stored;
    stored.valid = engine::AssetBundle::Validate(data, &stored.invalidReason);
    // A refused body returns before the disk is touched, so a pack saved earlier stays as it was.
    if (!stored.valid) return stored;
    // The error code keeps create_directories from throwing; success is judged by the write below.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    // 0600 is octal: read and write for the owner, nothing for others.
    if (!platform::DurableFile::WriteAtomic(path, data, &error, 0600))
        stored.writeError = error.empty() ? "write failed" : error;
    return stored;
}

// Logs a write as SaveData does; true when the file is in place.
bool Report(const std::string& path, const std::optional<std::string>& writeError) {
    if (!writeError) {
        engine::Log::Info("Saved Data to: " + Backslashed(path));
        return true;
    }
    engine::Log::Warning("Failed To Save Data to: " + Backslashed(path));
    engine::Log::Warning("Error: " + *writeError);
    return false;
}

// The parameters are taken by value because they must last across the waits, after DownloadAsset
// has returned. A failed request, a refused pack and a failed write all end with the callback
// getting false.
engine::Routine Transfer(std::shared_ptr<engine::WebRequest> request, std::string path,
                         AssetBundleManager::CallbackDownload callback) {
    auto sent = request->SendWebRequest();
    co_await sent;
    bool ok = false;
    if (request->result() != engine::WebResult::Success) {
        engine::Log::Error(request->error());
    } else {
        // std::async stores its own copies of the body and the path, so the worker does not lean
        // on the request.
        auto worker = std::async(std::launch::async, CheckAndWrite, request->text(), path);
        // Frames go on meanwhile; after half a second of engine time (virtual time races ahead of
        // the disk) the routine waits for the worker.
        double started = engine::Time::unscaledTime;
        auto written = engine::WaitUntil([&worker, started] {
            return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                   engine::Time::unscaledTime - started > 0.5;
        });
        co_await written;
        // Blocks if the worker is still busy. A job done after 0.1 seconds costs no blocking here;
        // one that needs 2 seconds of real time, with engine time in step, holds this thread for
        // about the last 1.5.
        Stored stored = worker.get();
        if (!stored.valid)
            engine::Log::Error("The downloaded pack was not kept: " + stored.invalidReason);
        else
            ok = Report(path, stored.writeError);
    }
    if (callback) callback(ok);
}

} // namespace

std::string AssetBundleManager::path() {
    return (fs::path(engine::Application::persistentDataPath) / folderName).string();
}

// The name "pack1" gives AssetData/pack1.bundle under the persistent data path. The result is also
// the cache key.
std::string AssetBundleManager::FilePath(const std::string& assetName) {
    return (fs::path(path()) / (assetName + kExtension)).string();
}

std::map<std::string, std::shared_ptr<engine::AssetBundle>>& AssetBundleManager::DictionaryAssetsBundle() {
    static engine::ResetStatic<std::map<std::string, std::shared_ptr<engine::AssetBundle>>> cache;
    return cache.Get();
}

std::shared_ptr<engine::WebRequest> AssetBundleManager::DownloadAsset(const std::string& url,
                                                                      const std::string& assetName,
                                                                      CallbackDownload callbackDownload) {
    auto request = engine::WebRequest::Get(url);
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
        Transfer(request, FilePath(assetName), std::move(callbackDownload)), nullptr);
    return request;
}

// Writes on the calling thread and does not check that the data is a bundle, unlike the download
// path.
bool AssetBundleManager::SaveData(const std::string& data, const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    if (platform::DurableFile::WriteAtomic(path, data, &error, 0600)) return Report(path, std::nullopt);
    return Report(path, error.empty() ? std::string("write failed") : error);
}

// A cached bundle that is still loaded is returned without looking at the file, so a pack
// downloaded again is read from its new file only after UnloadAssetBundle. An entry whose bundle
// is no longer loaded is opened again and replaced.
std::shared_ptr<engine::AssetBundle> AssetBundleManager::Open(const std::string& assetName) {
    std::string file = FilePath(assetName);
    auto& cache = DictionaryAssetsBundle();
    if (auto it = cache.find(file); it != cache.end() && it->second && it->second->isLoaded())
        return it->second;
    std::error_code ec;
    // A missing pack gives null without a log line; only a file that exists but cannot be opened
    // is warned about.
    if (!fs::exists(file, ec)) return nullptr;
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile(file, &error);
    if (!bundle) {
        engine::Log::Warning("The level pack " + file + " cannot be opened: " + error);
        return nullptr;
    }
    cache[file] = bundle;
    return bundle;
}

// The names are copied into the routine because it goes on after the caller's strings may be gone.
// The callback gets the raw JSON object; LoadAssetAsync wraps it with the conversion to the wanted
// type.
engine::Routine
AssetBundleManager::LoadAssetAsyncRoutine(std::string assetName, std::string objectName,
                                          std::function<void(std::optional<nlohmann::json>)> callback) {
    auto open = engine::AssetBundle::LoadFromFileAsync(FilePath(assetName));
    co_await open->task;
    if (!open->assetBundle) {
        engine::Log::Warning("Failed to load AssetBundle!");
        if (callback) callback(std::nullopt);
        co_return;
    }
    auto object = open->assetBundle->LoadAssetAsync(objectName);
    co_await object->task;
    if (callback) callback(object->asset);
}

void AssetBundleManager::StartLoadAsync(engine::Routine routine) {
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(std::move(routine), nullptr);
}

// Called from the header's templates when opening, reading or converting throws; they then yield
// nothing instead of passing the exception on.
void AssetBundleManager::LogNotConverted(const std::string& objectName, const std::exception& e) {
    engine::Log::Warning("Level pack object " + objectName + " is unreadable: " + e.what());
}

// Reaches only bundles that Open has cached; for other names it does nothing. The entry is erased
// as well, so the next Open goes back to the file.
void AssetBundleManager::UnloadAssetBundle(const std::string& assetName, bool unloadAllLoadedObjects) {
    auto& cache = DictionaryAssetsBundle();
    auto it = cache.find(FilePath(assetName));
    if (it == cache.end()) return;
    if (it->second) it->second->Unload(unloadAllLoadedObjects);
    cache.erase(it);
}

// The engine call is not limited to the cache, and the cache is cleared with it so that no entry
// keeps an unloaded bundle.
void AssetBundleManager::UnloadAllAssetsBundle(bool unloadAllLoadedObjects) {
    engine::AssetBundle::UnloadAllAssetBundles(unloadAllLoadedObjects);
    DictionaryAssetsBundle().clear();
}

} // namespace Kovalto
