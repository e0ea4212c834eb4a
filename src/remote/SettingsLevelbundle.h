#pragma once
// Where the downloadable level pack lives and how its levels are named, from the
// "LevelbundleSettings" asset.
#include "src/core/Singleton.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto {

class SettingsLevelbundle : public Singleton::PathLoadedAsset<SettingsLevelbundle> {
public:
    static constexpr const char* kAssetType = "SettingsLevelbundle";
    static constexpr const char* kPath = "LevelbundleSettings";

    std::string urlStorageFileLevelbundle; // storage address of the pack
    std::string keyRemoteConfig;           // remote parameter holding the pack's version
    std::string assetName;                 // the pack's name, stem of its local file
    std::string prefixLevel;               // level n is prefixLevel + n inside the pack
    bool loadFromLocal = false;            // never consult the pack

    static SettingsLevelbundle FromJson(const nlohmann::json& j);
};

} // namespace Kovalto
