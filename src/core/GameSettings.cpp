/*
 * Builds the settings from JSON, keeping the defaults for absent keys.
 */
#include "src/core/GameSettings.h"

namespace Kovalto {

// A key that is present with the wrong type throws instead of falling back. The contains checks
// are needed because operator[] on a const JSON object requires the key to exist.
GameSettings GameSettings::FromJson(const nlohmann::json& j) {
    GameSettings s;
    s.isTestDataBase = j.value("isTestDataBase", false);
    s.PrefixNameGame = j.value("PrefixNameGame", std::string());
    s.UrlPrefix = j.value("UrlPrefix", std::string());
    s.gameLogo = j.value("gameLogo", std::string());
    if (j.contains("preloadMessages")) s.preloadMessages = j["preloadMessages"].get<std::vector<nlohmann::json>>();
    if (j.contains("dicrionaryOnUserChangeScene"))
        s.dicrionaryOnUserChangeScene = j["dicrionaryOnUserChangeScene"].get<std::map<std::string, std::string>>();
    if (j.contains("pushNotificationEventObjects"))
        s.pushNotificationEventObjects = j["pushNotificationEventObjects"].get<std::vector<nlohmann::json>>();
    if (j.contains("eventsHandler"))
        for (auto& entry : j["eventsHandler"]) s.eventsHandler.push_back(EventHandlerObject::Create(entry));
    return s;
}

} // namespace Kovalto
