#pragma once
// A pausable, stoppable handle on a routine; the backend request functions return one.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Task.h"

#include <memory>
#include <vector>

namespace Kovalto::Task {

class TaskCoroutine {
public:
    TaskCoroutine(engine::Routine routine, bool autoStart);
    static std::shared_ptr<TaskCoroutine> Create(engine::Routine routine, bool autoStart = true) {
        return std::make_shared<TaskCoroutine>(std::move(routine), autoStart);
    }

    bool isRunning() const { return _s->isRunning; }
    bool isPaused() const { return _s->isPaused; }
    bool isStopped() const { return _s->isStopped; }

    void Start();
    void Pause();
    void Unpause();
    void Stop();
    // Raised once when the wrapper ends; the argument is true when it was stopped.
    engine::Event<bool>& Finished() { return _s->finished; }

private:
    struct State {
        bool isRunning = false, isPaused = false, isStopped = false;
        engine::Routine routine;
        engine::RoutineHandle inner;
        engine::Event<bool> finished;
    };
    static engine::Routine CallWrapper(std::shared_ptr<State> s);
    std::shared_ptr<State> _s;
};

// Waits while any task is still running. A task that ended faulted or cancelled also ends the wait
// (the original would wait for ever on it).
class WaitForTasks : public engine::CustomYieldInstruction {
public:
    explicit WaitForTasks(std::vector<engine::Task> t) : tasks(std::move(t)) {}
    bool keepWaiting() override;
    std::vector<engine::Task> tasks;
};

} // namespace Kovalto::Task
