/*
 * Changes scenes by way of a loading scene, hiding each switch behind a fade. LoadScene checks the
 * request and starts the StartLoadingScene coroutine, which fades, activates the loading scene,
 * loads the target with or without a progress bar, opens the requested window and fades back. The
 * Loading flag is shared by all calls: it is what isLoadingScene reports and what makes LoadScene
 * turn down a further request.
 */
#include "src/ui/SceneManagement.h"

#include "engine/Busy.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Scene.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/Fader.h"
#include "src/ui/SceneManagerSettings.h"
#include "src/ui/WindowManager.h"
#include "src/ui/scenemanagement/LoadingBar.h"

namespace Kovalto::SceneManagement {
namespace {

bool& Loading() {
    static engine::ResetStatic<bool> loading;
    return loading.Get();
}

// Clears the flag however the change ends (done, failed or stopped).
struct LoadingFlag {
    LoadingFlag() { Loading() = true; }
    ~LoadingFlag() { Loading() = false; }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;
};

bool IsActive(const std::string& name) {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active && active->name() == name;
}

// Both parameters are taken by value because the coroutine runs on after LoadScene and its
// arguments are gone.
engine::Routine StartLoadingScene(std::string scene,
                                  std::optional<Manager::WindowTransitionSettings> settings) {
    LoadingFlag flag;
    engine::Busy::Hold busy; // the screen is about to change
    const float fade = SceneManagerSettings::FadeDuration();
    const std::string loadSceneName = SceneManagerSettings::LoadSceneName();

    auto loadScene = engine::SceneManager::LoadSceneAsync(loadSceneName);
    // Loading starts during the fade, but the scene is held back so that the switch happens only
    // once the fade has finished.
    loadScene->allowSceneActivation = false;
    co_await Fade::Fader::FadeIn(fade, true);
    loadScene->allowSceneActivation = true;
    // Activation takes effect some frames later, and the search for the bar below needs the
    // loading scene in place.
    while (!IsActive(loadSceneName))
        co_await engine::WaitForEndOfFrame();

    // The simple way leaves the fade up while the target loads, so the progress bar is not used.
    if (settings && settings->simpleTransition) {
        auto target = engine::SceneManager::LoadSceneAsync(scene);
        while (!target->isDone)
            co_await engine::NextFrame();
    } else {
        co_await Fade::Fader::FadeOut(fade, true);
        engine::Ref<LoadingBar> bar(engine::FindObjectOfType<LoadingBar>());
        if (bar)
            bar->Show();
        else
            engine::Log::Error("The loading scene \"" + loadSceneName + "\" has no progress bar.");
        auto target = engine::SceneManager::LoadSceneAsync(scene);
        // While activation is held back, progress stops at 0.9 and isDone stays false, so the loop
        // has to end through one of its breaks.
        target->allowSceneActivation = false;
        while (!target->isDone) {
            if (!bar) {
                // Nothing to show: go on once the load is ready.
                if (target->progress >= 0.9f) break;
            } else {
                // Stretches 0 to 0.9 over the whole bar: progress 0.45 gives 50 and 0.9 gives 100.
                bar->SetPercent(target->progress / 0.9f * 100);
                // Tests the percentage the bar holds, not the load's own progress, so a bar that
                // lags behind can catch up before the scene changes.
                if (bar->currentPercent >= 99) {
                    bar->SetPercent(100);
                    break;
                }
            }
            co_await engine::NextFrame();
        }
        // Covers the loading scene again before the target takes its place.
        co_await Fade::Fader::FadeIn(fade, true);
        target->allowSceneActivation = true;
        while (!target->isDone)
            co_await engine::WaitForEndOfFrame();
    }

    // Done after the target scene is loaded and before the fade clears, so the window is requested
    // while the screen is still covered.
    if (settings) Manager::WindowManager::SetWindow(*settings);
    Loading() = false;
    co_await Fade::Fader::FadeOut(fade, true);
}

} // namespace

bool SceneManagement::isLoadingScene() {
    return Loading();
}

engine::RoutineHandle SceneManagement::LoadScene(const std::string& sceneName,
                                                 std::optional<Manager::WindowTransitionSettings> settings) {
    if (Loading()) {
        engine::Log::Warning("Other scene is load!!");
        // An empty handle tells the caller that nothing was started.
        return {};
    }
    // Both names are checked before the first fade, so a wrong one ends here with a log entry and
    // leaves the current scene as it is.
    for (const std::string& name : {SceneManagerSettings::LoadSceneName(), sceneName})
        if (engine::SceneManager::BuildIndexOf(name) < 0) {
            engine::Log::Error("The scene \"" + name + "\" is not in the build list.");
            return {};
        }
    return Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
        StartLoadingScene(sceneName, std::move(settings)));
}

engine::RoutineHandle SceneManagement::LoadScene(int sceneIndex,
                                                 std::optional<Manager::WindowTransitionSettings> settings) {
    std::string name = engine::SceneManager::NameOfBuildIndex(sceneIndex);
    if (name.empty()) {
        engine::Log::Error("No scene at build index " + std::to_string(sceneIndex) + ".");
        return {};
    }
    // Continuing by name gives an index the same checks as a direct request.
    return LoadScene(name, std::move(settings));
}

} // namespace Kovalto::SceneManagement
