/*
 * Builds the settings from JSON; an absent key gives an empty string or false, whereas a present
 * key of the wrong type throws.
 */
#include "src/remote/SettingsLevelbundle.h"

namespace Kovalto {

SettingsLevelbundle SettingsLevelbundle::FromJson(const nlohmann::json& j) {
    SettingsLevelbundle s;
    s.urlStorageFileLevelbundle = j.value("urlStorageFileLevelbundle", std::string());
    s.keyRemoteConfig = j.value("keyRemoteConfig", std::string());
    s.assetName = j.value("assetName", std::string());
    s.prefixLevel = j.value("prefixLevel", std::string());
    s.loadFromLocal = j.value("loadFromLocal", false);
    return s;
}

} // namespace Kovalto
