#pragma once
// The downloadable level pack: each time the match-3 module sets up its game, the pack's remote
// version is compared with the one last stored; a different one is downloaded (with its progress
// on the loading overlay) and its version stored once the pack is saved, so a failed download is
// tried again at the next start. Level loads ask the pack first.
#include "engine/Routine.h"
#include "src/remote/AssetBundleManager.h"
#include "src/remote/SettingsLevelbundle.h"

#include <memory>
#include <optional>
#include <string>

namespace Kovalto {

class LevelbundleManager {
public:
    static engine::Routine TryUpdateLevelbundle();
    // Level `number` from the pack, or nothing (built-in levels forced, no pack, no such level).
    template <class T> static std::optional<T> GetFileLevel(int number);
    // The pack's version as the remote parameter gives it, narrowed to 32 bits (0 when absent).
    static int GetRemoteConfigKeyValue();
    // How many levels the pack holds, counted from 1 while prefixLevel + n is in it (0: none).
    static int PackLevelCount();
    // Connects the match-3 module's initialisation and level loading to the pack.
    static void InstallModuleHooks();

private:
    static engine::Routine GetUrlAndDownloadAsset(std::string url, std::shared_ptr<bool> saved);
};

template <class T> std::optional<T> LevelbundleManager::GetFileLevel(int number) {
    auto& settings = SettingsLevelbundle::Instance();
    if (settings.loadFromLocal) return std::nullopt;
    return AssetBundleManager::LoadAsset<T>(settings.assetName,
                                            settings.prefixLevel + std::to_string(number));
}

} // namespace Kovalto
