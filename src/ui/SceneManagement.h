#pragma once
// Scene changes through the loading scene: fade in, show the loading scene with its progress bar,
// load the target, fade in again, activate it, open a window if asked, fade out.
#include "engine/Routine.h"
#include "src/ui/WindowTransitionSettings.h"

#include <optional>
#include <string>

namespace Kovalto::SceneManagement {

class SceneManagement {
public:
    static constexpr const char* _loadSceneName = "LoadScene";
    static bool isLoadingScene();

    // An empty handle when a change is already running ("Other scene is load!!") or the scene is unknown.
    static engine::RoutineHandle
    LoadScene(const std::string& sceneName,
              std::optional<Manager::WindowTransitionSettings> windowManagerSettings = std::nullopt);
    // `sceneIndex` is a build index.
    static engine::RoutineHandle
    LoadScene(int sceneIndex,
              std::optional<Manager::WindowTransitionSettings> windowManagerSettings = std::nullopt);
};

} // namespace Kovalto::SceneManagement
