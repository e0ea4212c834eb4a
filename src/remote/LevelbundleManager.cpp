/*
 * Runs the level pack update as a routine spread over frames and answers the match-3 module's
 * questions about the pack. InstallModuleHooks hands the module three functions; the first starts
 * TryUpdateLevelbundle, which awaits GetUrlAndDownloadAsset, and the other two read the pack on
 * each call. The outcome of a download travels back through a shared bool, since a routine returns
 * no value to the one awaiting it.
 */
#include "src/remote/LevelbundleManager.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "game/LevelLoader.h"
#include "game/ModuleHooks.h"
#include "platform/Services.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/remote/CloudRemoteConfigManager.h"
#include "src/remote/VersionLevel.h"
#include "src/ui/Loading.h"

#include <algorithm>

namespace Kovalto {
namespace {

// The overlay stays for the transfer only, however the routine ends.
struct OverlayWhileDownloading {
    OverlayWhileDownloading() { Loading::ShowLoading(); }
    ~OverlayWhileDownloading() { Loading::CloseLoading(); }
    void Progress(float share) {
        // Clamping keeps the number within 0 to 100, and the cast cuts the fraction off: 0.429
        // shows as 42.
        int percent = static_cast<int>(std::clamp(share, 0.0f, 1.0f) * 100.0f);
        // Called every frame, so the text is looked up and formatted again only when the whole
        // percent changes.
        if (percent == _shown) return;
        _shown = percent;
        auto text = LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::API::kTag),
                                               StringIds::API::LevelPackDownloading)
                        .GetString();
        // A translation that cannot be formatted is shown as it stands.
        Loading::SetLoadingText(engine::Format(text, percent).value_or(text));
    }
    // -1 is no possible percent, so the first call writes its text even at 0.
    int _shown = -1;
};

} // namespace

int LevelbundleManager::GetRemoteConfigKeyValue() {
    return static_cast<int>(
        CloudRemoteConfigManager::GetValueLong(SettingsLevelbundle::Instance().keyRemoteConfig));
}

engine::Routine LevelbundleManager::TryUpdateLevelbundle() {
    int remote = GetRemoteConfigKeyValue();
    // Tests for a difference, not for a higher number: with 5 stored, a remote 4 is downloaded
    // too.
    if (remote == VersionLevel::levelsPackVersionCode()) co_return;
    engine::Log::Info("Chamou a função");
    std::string url = SettingsLevelbundle::Instance().urlStorageFileLevelbundle;
    std::string assetName = SettingsLevelbundle::Instance().assetName;
    auto saved = std::make_shared<bool>(false);
    auto download = GetUrlAndDownloadAsset(url, saved);
    co_await std::move(download);
    // Only a pack in place moves the version on: otherwise the next start tries again.
    if (*saved) {
        VersionLevel::levelsPackVersionCode(remote);
        engine::PlayerPrefs::Save();
    }
    AssetBundleManager::UnloadAssetBundle(assetName, true);
}

// Both parameters are taken by value because the routine's frame outlives the call; a reference
// could dangle after the first co_await.
engine::Routine LevelbundleManager::GetUrlAndDownloadAsset(std::string url, std::shared_ptr<bool> saved) {
    auto storage = platform::Services::CloudStorage();
    if (!storage) {
        engine::Log::Error("The cloud file storage is not available: " + url);
        co_return;
    }
    auto resolve = storage->GetDownloadUrlAsync(url);
    while (!resolve->task->IsCompleted())
        co_await engine::NextFrame();
    if (!resolve->task->IsCompletedSuccessfully()) {
        engine::Log::Error(resolve->task->IsCanceled()
                               ? "The level pack's address was not resolved: cancelled"
                               : "The level pack's address was not resolved: " + resolve->task->error());
        co_return;
    }
    // Created only after the address is resolved, so the early exits above show no overlay.
    OverlayWhileDownloading overlay;
    auto done = std::make_shared<bool>(false);
    auto request = AssetBundleManager::DownloadAsset(
        resolve->downloadUrl, SettingsLevelbundle::Instance().assetName, [saved, done](bool ok) {
            *saved = ok;
            *done = true;
        });
    // Waits for the callback rather than for full progress, so a failed download ends the loop as
    // well.
    while (!*done) {
        overlay.Progress(request->downloadProgress());
        co_await engine::NextFrame();
    }
}

int LevelbundleManager::PackLevelCount() {
    auto& settings = SettingsLevelbundle::Instance();
    if (settings.loadFromLocal) return 0;
    auto bundle = AssetBundleManager::Open(settings.assetName);
    if (!bundle) return 0;
    int count = 0;
    // Stops at the first gap: a pack with levels 1, 2 and 4 counts 2.
    while (bundle->Contains(settings.prefixLevel + std::to_string(count + 1)))
        ++count;
    return count;
}

void LevelbundleManager::InstallModuleHooks() {
    auto& hooks = Match3::ModuleHooks::Get();
    hooks.initialize = [] { return TryUpdateLevelbundle(); };
    hooks.levelFromPack = [](int level) { return GetFileLevel<nlohmann::json>(level); };
    // The pack adds levels beyond the built-in ones; a shorter pack never takes levels away.
    hooks.packLevelCount = [] {
        int pack = PackLevelCount();
        // With 50 built-in levels, a pack of 30 gives 50 and a pack of 80 gives 80; 0 still means
        // no pack.
        return pack > 0 ? std::max(pack, Match3::LevelLoader::BuiltInLevelCount()) : 0;
    };
}

} // namespace Kovalto
