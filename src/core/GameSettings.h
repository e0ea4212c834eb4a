#pragma once
// The application's general settings asset.
#include "src/events/EventHandlerObject.h"
#include "src/core/Singleton.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto {

class GameSettings : public Singleton::SingletonScriptableFindOrCreate<GameSettings> {
public:
    static constexpr const char* kAssetType = "GameSettings";
    static Singleton::OnAssetPathAttribute AssetPath() { return {"", "GameSettings"}; }

    bool isTestDataBase = false;
    std::string PrefixNameGame;
    std::string UrlPrefix;
    std::string gameLogo; // sprite resource name
    // String ids (tag, id) of the loading tips, kept as stored; the tips screen reads them.
    std::vector<nlohmann::json> preloadMessages;
    // Scene name -> the backend manager's reaction kind (member name), created empty with the asset.
    std::map<std::string, std::string> dicrionaryOnUserChangeScene;
    std::vector<nlohmann::json> pushNotificationEventObjects;
    std::vector<std::shared_ptr<EventHandlerObject>> eventsHandler;

    static GameSettings FromJson(const nlohmann::json& j);
};

} // namespace Kovalto
