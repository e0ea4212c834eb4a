/*
 * Turns the end of a routine into the completion of a task.
 */
#include "src/core/Extensions.h"

#include "src/core/AsyncStaticCoroutine.h"

namespace Kovalto::Extensions {

engine::Task ToTask(engine::Routine enumerator) {
    auto task = engine::MakeTask();
    auto handle = Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(std::move(enumerator), nullptr);
    // The status is needed to choose the task's outcome, and the finished callback carries none,
    // so a handler is attached to the handle instead. It holds its own copy of the task, which
    // keeps it usable after this function returns.
    handle.OnEnd([task](engine::RoutineStatus status) {
        switch (status) {
        case engine::RoutineStatus::Failed: task->SetException("the routine ended with an error"); break;
        case engine::RoutineStatus::Stopped: task->SetCanceled(); break;
        default: task->SetResult(); break;
        }
    });
    return task;
}

} // namespace Kovalto::Extensions
