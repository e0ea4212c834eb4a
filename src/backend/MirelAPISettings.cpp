/*
 * Gives access to the shared settings asset and builds one from JSON, with defaults for absent
 * keys.
 */
#include "src/backend/MirelAPISettings.h"

#include "src/core/Singleton.h"

namespace Kovalto::Networking {

MirelAPISettings& MirelAPISettings::Instance() {
    return Kovalto::Singleton::SingletonScriptableObject<MirelAPISettings>::Instance();
}

MirelAPISettings MirelAPISettings::FromJson(const nlohmann::json& j) {
    MirelAPISettings s;
    s.isScenePreload = j.value("isScenePreload", false);
    s.isTestDataBase = j.value("isTestDataBase", false);
    s.gameLogo = j.value("gameLogo", "");
    s.offerWallDeviceText = j.value("offerWallDeviceText", s.offerWallDeviceText);
    // A missing or non-array value leaves the list empty; entries are kept as raw JSON, in their
    // order.
    if (auto it = j.find("preloadMessages"); it != j.end() && it->is_array())
        for (auto& m : *it) s.preloadMessages.push_back(m);
    return s;
}

} // namespace Kovalto::Networking
