/*
 * Drives the engine one frame at a time and resets its shared state. Tick advances the clocks
 * first, then runs each stage in a fixed order, ending with deferred destruction. The Run
 * functions repeat Tick and measure progress in unscaled time, so they still finish when timeScale
 * is 0. They need a positive step, because time would otherwise stand still.
 */
#include "engine/Engine.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Reset.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/World.h"

#include <map>

namespace engine {
namespace {
std::map<int, std::function<void()>>& Hooks() {
    static std::map<int, std::function<void()>> hooks;
    return hooks;
}
int nextHook = 1;
} // namespace

namespace {
std::function<void()> probeBegin, probeEnd;
}

void Engine::SetFrameProbe(std::function<void()> begin, std::function<void()> end) {
    probeBegin = std::move(begin);
    probeEnd = std::move(end);
}

void Engine::Tick(float dt) {
    if (probeBegin) probeBegin();
    if (dt < 0) dt = 0;
    Time::frameCount++;
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::unscaledTime += dt;
    Time::time += Time::deltaTime;

    MainThread::Drain();
    if (!Hooks().empty()) {
        // Runs over a copy, so a hook may add or remove hooks. One added now first runs next
        // frame; one removed now may still run in this one.
        auto hooks = Hooks();
        for (auto& [id, hook] : hooks) {
            try {
                hook();
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
    }
    SceneManager::AdvanceLoads();
    World::RunStart();
    World::RunUpdate();
    Routines::RunFrame();
    World::RunLateUpdate();
    Routines::RunEndOfFrame();
    SceneManager::ActivateReady();
    World::DestroyQueued();
    if (probeEnd) probeEnd();
}

void Engine::RunFor(double seconds, float step) {
    // The small allowance absorbs rounding: a sum of steps ending a hair short of the target does
    // not cost an extra frame.
    double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) Tick(step);
}

bool Engine::RunUntil(const std::function<bool()>& done, double timeout, float step) {
    double end = Time::unscaledTime + timeout;
    // The condition is tested before the first frame and again after the last, so a timeout of 0
    // still tests it once.
    while (!done()) {
        if (Time::unscaledTime >= end) return false;
        Tick(step);
    }
    return true;
}

void Engine::RunFrames(int count, float step) {
    for (int i = 0; i < count; ++i) Tick(step);
}

int Engine::AddFrameHook(std::function<void()> hook) {
    int id = nextHook++;
    Hooks().emplace(id, std::move(hook));
    return id;
}

void Engine::RemoveFrameHook(int id) { Hooks().erase(id); }

void Engine::Reset() {
    ResetHooks::RunAll();
    Routines::StopAll();
    SceneManager::Reset();
    World::DestroyQueued();
    World::Reset();
    MainThread::Clear();
    Hooks().clear();
    Time::Reset();
    WallClock::Reset();
    Application::Reset();
    PlayerPrefs::Reset();
    Resources::Reset();
}

} // namespace engine
