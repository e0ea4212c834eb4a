#pragma once
// The static routine host: code outside scene components starts and stops routines here and is told
// when they end. The host object survives scene changes, so its routines do too.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "src/core/Map.h"

#include <functional>
#include <memory>

namespace Kovalto::Core::Async {

class AsyncStaticCoroutineHost : public engine::ComponentOf<AsyncStaticCoroutineHost> {};

class CoroutineSettings {
public:
    engine::RoutineHandle routine;
    std::function<void()> finishedCallback;
    bool isFnished() const { return _finished; }
    // How the routine ended (done, failed or stopped).
    engine::RoutineStatus endStatus = engine::RoutineStatus::Running;
    void Finished();

private:
    bool _finished = false;
};

class AsyncStaticCoroutine {
public:
    static AsyncStaticCoroutineHost* monoAsync();
    static Dictionary::Map<engine::RoutineHandle, std::shared_ptr<CoroutineSettings>>& mapCoroutineSettings();

    // Starts `routine` on the host (it runs within this call up to its first wait). When it ends,
    // by finishing, failing (logged by the engine) or being stopped, the callback runs once.
    static engine::RoutineHandle StartAsyncCoroutine(engine::Routine routine,
                                                     std::function<void()> finishedCallback = nullptr);
    static void StopAsyncCoroutine(const engine::RoutineHandle& handle);
};

// Runs `routine` as a routine of its own on the static host and waits for it, so that a failure in
// it is logged and ends only it, not the routine that waits.
engine::Routine AwaitIsolated(engine::Routine routine);

} // namespace Kovalto::Core::Async
