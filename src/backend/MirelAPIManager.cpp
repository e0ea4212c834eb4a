/*
 * Hooks one shared observer to the sign-in and sign-out events at preload. On either event its
 * routine looks up the active scene's configured reaction and reloads that scene, reloads the
 * game, or does nothing.
 */
#include "src/backend/MirelAPIManager.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Scene.h"
#include "src/core/GameSettings.h"
#include "src/core/Launcher.h"
#include "src/core/OnPreloadAttribute.h"

namespace Kovalto::Networking {

namespace {
engine::ResetStatic<std::shared_ptr<MirelAPIManager::UserChangeObserver>> observer;
}

void MirelAPIManager::Initialize() {
    if (observer.Get()) return;
    observer.Get() = std::make_shared<UserChangeObserver>();
    // Both subscriptions share ownership of the same object, each through its own interface.
    DataBase::UserLoginExtension::Subscribe(std::shared_ptr<DataBase::IOnUserLoginEvent>(observer.Get()), 1);
    DataBase::UserLoginExtension::Subscribe(std::shared_ptr<DataBase::IOnUserLogoutEvent>(observer.Get()), 1);
}

std::optional<MirelAPIManager::TypeLoginSceneEvent> MirelAPIManager::ReactionFor(const std::string& sceneName) {
    auto& map = GameSettings::Instance().dicrionaryOnUserChangeScene;
    auto it = map.find(sceneName);
    if (it == map.end()) return std::nullopt;
    try {
        // The map holds a bare name, while the parser expects JSON text: wrapping and dumping
        // turns ReloadScene into "ReloadScene" with its quotes.
        return JsonReader::Parse<TypeLoginSceneEvent>(nlohmann::json(it->second).dump());
    } catch (const std::exception&) {
        engine::Log::Error("The scene reaction \"" + it->second + "\" of scene \"" + sceneName + "\" is unknown.");
        return std::nullopt;
    }
}

engine::Routine MirelAPIManager::UserChangeObserver::ObserverOperation() {
    const std::string scene = engine::SceneManager::GetActiveScene()->name();
    auto reaction = ReactionFor(scene);
    // An empty optional equals no enum value, so an unlisted scene, an unknown name and None all
    // fall through without a reload.
    if (reaction == TypeLoginSceneEvent::ReloadScene) {
        (void)engine::SceneManager::LoadSceneAsync(scene);
    } else if (reaction == TypeLoginSceneEvent::ReloadGame) {
        // The launcher's initialisation must finish before the scene load is requested.
        auto init = Launcher::Initialize();
        co_await std::move(init);
        (void)engine::SceneManager::LoadSceneAsync(1);
    }
}

MIREL_PRELOAD_VOID(-99, "Kovalto.Networking.MirelAPIManager", "Initialize", [] { MirelAPIManager::Initialize(); });

} // namespace Kovalto::Networking
