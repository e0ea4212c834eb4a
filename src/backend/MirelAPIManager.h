#pragma once
// Reloads the scene, or the whole game, when the signed-in user changes, as the game settings'
// map from scene name to reaction says (the map ships empty).
#include "engine/Routine.h"
#include "src/backend/JsonReader.h"
#include "src/database/UserLoginExtension.h"

#include <memory>
#include <optional>
#include <string>

namespace Kovalto::Networking {

class MirelAPIManager {
public:
    enum class TypeLoginSceneEvent { None = 0, ReloadGame = 1, ReloadScene = 2 };

    // Run once by the start-up preload (order -99): subscribes one user-change observer to the
    // sign-in and sign-out events; a later start-up in the same process adds none.
    static void Initialize();

    // The reaction configured for a scene (nullopt when the map has none or it does not parse).
    static std::optional<TypeLoginSceneEvent> ReactionFor(const std::string& sceneName);

    class UserChangeObserver : public DataBase::IOnUserLoginEvent, public DataBase::IOnUserLogoutEvent {
    public:
        engine::Routine ObserverOperation() override;
    };
};

MIREL_ENUM_NAMES(MirelAPIManager::TypeLoginSceneEvent, "None", "ReloadGame", "ReloadScene")

} // namespace Kovalto::Networking
