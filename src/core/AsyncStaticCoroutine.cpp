/*
 * Runs routines on one persistent host object and tracks each until it ends. StartAsyncCoroutine
 * starts the routine, records its settings in a two-way map and attaches an end handler that
 * removes the entry and calls the callback. Host and map are created on first use and share one
 * state object, which an engine reset empties.
 */
#include "src/core/AsyncStaticCoroutine.h"

#include "engine/GameObject.h"
#include "engine/Reset.h"

namespace Kovalto::Core::Async {
namespace {

struct HostState {
    engine::Ref<AsyncStaticCoroutineHost> host;
    std::unique_ptr<Dictionary::Map<engine::RoutineHandle, std::shared_ptr<CoroutineSettings>>> map;
    bool registered = false;
};

// The reset hook calls H() while registered is still true, so it does not add itself again;
// clearing the flag last makes the next use after a reset register anew.
HostState& H() {
    static HostState s;
    if (!s.registered) {
        s.registered = true;
        engine::ResetHooks::Add([] {
            auto& st = H();
            st.host.Reset();
            st.map.reset();
            st.registered = false;
        });
    }
    return s;
}

} // namespace

void CoroutineSettings::Finished() {
    // Set before the callback runs, so the end handler's isFnished check already holds if the
    // callback leads back to it.
    _finished = true;
    if (finishedCallback) finishedCallback();
}

AsyncStaticCoroutineHost* AsyncStaticCoroutine::monoAsync() {
    auto& s = H();
    if (!s.host) {
        auto* obj = engine::GameObject::Create("AsyncStaticCoroutine");
        engine::DontDestroyOnLoad(obj);
        s.host = obj->AddComponent<AsyncStaticCoroutineHost>();
    }
    return s.host.get();
}

Dictionary::Map<engine::RoutineHandle, std::shared_ptr<CoroutineSettings>>& AsyncStaticCoroutine::mapCoroutineSettings() {
    auto& s = H();
    if (!s.map) s.map = std::make_unique<Dictionary::Map<engine::RoutineHandle, std::shared_ptr<CoroutineSettings>>>();
    return *s.map;
}

engine::RoutineHandle AsyncStaticCoroutine::StartAsyncCoroutine(engine::Routine routine,
                                                                std::function<void()> finishedCallback) {
    auto settings = std::make_shared<CoroutineSettings>();
    settings->finishedCallback = std::move(finishedCallback);
    auto handle = monoAsync()->StartRoutine(std::move(routine));
    settings->routine = handle;
    if (!handle) return handle;
    auto& map = mapCoroutineSettings();
    // The entry must exist before OnEnd is attached: for a routine that has already ended, the
    // handler runs at once, and an entry added afterwards would never be removed.
    map.Add(handle, settings);
    // Runs at once when the routine already ended within the call above.
    handle.OnEnd([settings](engine::RoutineStatus status) {
        if (settings->isFnished()) return;
        settings->endStatus = status;
        auto& m = mapCoroutineSettings();
        // A reset may have replaced the map since the start, and RemoveSecond throws for an absent
        // key, hence the check. Removal precedes the callback, which therefore no longer finds
        // this routine in the map.
        if (m.Reverse.Contains(settings)) m.RemoveSecond(settings);
        settings->Finished();
    });
    return handle;
}

void AsyncStaticCoroutine::StopAsyncCoroutine(const engine::RoutineHandle& handle) {
    if (!handle) return;
    // Stopping ends the routine, whose end callback marks it finished and forgets it; a handle that
    // already finished stops nothing and calls nothing.
    handle.Stop();
}

engine::Routine AwaitIsolated(engine::Routine routine) {
    // Started directly on the host, so this routine has no map entry and no finished callback.
    auto handle = AsyncStaticCoroutine::monoAsync()->StartRoutine(std::move(routine));
    co_await handle;
}

} // namespace Kovalto::Core::Async
