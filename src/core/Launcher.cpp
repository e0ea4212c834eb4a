/*
 * Runs the start-up as one routine on the static host. Event handlers are initialised first, one
 * after another, then the registered preload methods run, and only then does the next scene load
 * in the background. The fader covers the screen before that scene may activate and uncovers it
 * afterwards.
 */
#include "src/core/Launcher.h"

#include "engine/Application.h"
#include "engine/Busy.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Scene.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/GameSettings.h"
#include "src/core/OnPreloadAttribute.h"
#include "src/ui/Fader.h"

namespace Kovalto {

Launcher::UpdateModule& Launcher::updateModule() {
    static engine::ResetStatic<UpdateModule> module;
    return module.Get();
}

void Launcher::Awake() {
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(InicializeAndLoadNextScene(), nullptr);
}

engine::Routine Launcher::InicializeAndLoadNextScene() {
    // The routine outlives this component (the scene it lives in is replaced), so it takes copies.
    return Sequence(nextSceneIndexLoad, delay);
}

engine::Routine Launcher::Sequence(int nextScene, float delay) {
    // Lives in the routine's frame, so it is held across all waits and released on every exit,
    // including the early co_return.
    engine::Busy::Hold busy; // the screen is about to change
    co_await engine::WaitForSeconds(0.1);
    // Copying the list keeps the handlers alive and the loop's iterators valid across the waits.
    auto handlers = GameSettings::Instance().eventsHandler;
    for (auto& handler : handlers) {
        auto init = handler->Initialize();
        co_await std::move(init);
    }
    auto preload = Initialize();
    co_await std::move(preload);
    if (!AndroidCheckVersion(14)) {
        if (updateModule().checkForUpdate) {
            auto check = updateModule().checkForUpdate();
            co_await std::move(check);
        }
        // Below that level the sequence goes on only if isUpdate is set and returns true;
        // otherwise it ends before any load starts.
        if (!updateModule().isUpdate || !updateModule().isUpdate()) co_return;
    }
    auto load = engine::SceneManager::LoadSceneAsync(nextScene);
    // Holds the loaded scene back until the fade-in has finished, so the switch happens behind the
    // black screen.
    load->allowSceneActivation = false;
    co_await engine::WaitForSeconds(delay);
    auto fadeIn = Fade::Fader::FadeIn(0.7f);
    co_await fadeIn;
    load->allowSceneActivation = true;
    while (load->progress < 0.9f) co_await engine::NextFrame();
    auto fadeOut = Fade::Fader::FadeOut(0.7f);
    co_await fadeOut;
}

engine::Routine Launcher::Initialize() {
    auto registry = OnPreloadAttribute::InvokeAllMethods();
    co_await std::move(registry);
}

bool Launcher::AndroidCheckVersion(int minVersion) {
    int level = engine::Application::platformApiLevel;
    engine::Log::Info("Versão do android = " + std::to_string(level));
    // The bound is inclusive: for a minimum of 14, level 14 passes and 13 does not.
    return level >= minVersion;
}

} // namespace Kovalto
