/*
 * Wraps a routine so that it can be paused, stopped and observed. The handle and the CallWrapper
 * coroutine share one State, so the wrapper can finish even after the handle is gone; the methods
 * set flags there and CallWrapper acts on them frame by frame.
 */
#include "src/core/TaskCoroutine.h"

#include "src/core/AsyncStaticCoroutine.h"

namespace Kovalto::Task {

TaskCoroutine::TaskCoroutine(engine::Routine routine, bool autoStart) : _s(std::make_shared<State>()) {
    _s->routine = std::move(routine);
    if (autoStart) Start();
}

void TaskCoroutine::Start() {
    _s->isRunning = true;
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(CallWrapper(_s), nullptr);
}

void TaskCoroutine::Pause() {
    // The flag is kept as well because inner does not exist until CallWrapper's first frame has
    // passed; it is applied there.
    _s->isPaused = true;
    _s->inner.SetPaused(true);
}

void TaskCoroutine::Unpause() {
    _s->isPaused = false;
    _s->inner.SetPaused(false);
}

void TaskCoroutine::Stop() {
    _s->isStopped = true;
    _s->isRunning = false;
    _s->inner.Stop(); // the wrapped routine is not stepped again
}

engine::Routine TaskCoroutine::CallWrapper(std::shared_ptr<State> s) {
    // This frame lets the caller add Finished listeners first. A Stop during it means the wrapped
    // routine is never started, yet Finished is still raised with true.
    co_await engine::NextFrame();
    if (s->isRunning) {
        s->inner = Core::Async::AsyncStaticCoroutine::monoAsync()->StartRoutine(std::move(s->routine));
        s->inner.SetPaused(s->isPaused);
    }
    while (s->isRunning) {
        if (!s->inner.IsRunning()) {
            s->isRunning = false;
            break;
        }
        co_await engine::NextFrame();
    }
    if (s->finished.HasListeners()) s->finished.Invoke(s->isStopped);
}

bool WaitForTasks::keepWaiting() {
    // Empty entries are skipped, so a list with no tasks ends the wait at once.
    for (auto& t : tasks)
        if (t && !t->IsCompleted()) return true;
    return false;
}

} // namespace Kovalto::Task
