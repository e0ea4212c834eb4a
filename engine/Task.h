/*
 * Holds the outcome of one piece of work and the callbacks that wait for it. The status leaves
 * Running once, through Finish, which then runs the stored continuations one after another inside
 * the call that ended the task. ContinueWith stores a callback only while the task is running.
 */
#pragma once
// An asynchronous task: a completion that code on any thread can finish and routines can await.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

class TaskState {
public:
    TaskStatus status() const { return _status; }
    bool IsCompleted() const { return _status != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return _status == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return _status == TaskStatus::Faulted; }
    bool IsCanceled() const { return _status == TaskStatus::Canceled; }
    const std::string& error() const { return _error; }

    void SetResult() { Finish(TaskStatus::RanToCompletion, ""); }
    void SetException(std::string error) { Finish(TaskStatus::Faulted, std::move(error)); }
    void SetCanceled() { Finish(TaskStatus::Canceled, ""); }
    // Runs at once if the task has already ended.
    void ContinueWith(std::function<void()> continuation) {
        if (IsCompleted()) continuation();
        else _continuations.push_back(std::move(continuation));
    }

private:
    void Finish(TaskStatus s, std::string error) {
        // The first outcome wins: a SetCanceled after SetResult changes nothing and runs no
        // callback.
        if (IsCompleted()) return;
        _status = s;
        _error = std::move(error);
        // Status and error are already set, so a callback can read them, and one that calls
        // ContinueWith here runs at once instead of growing the list being walked.
        auto c = std::move(_continuations);
        for (auto& f : c) f();
    }
    TaskStatus _status = TaskStatus::Running;
    std::string _error;
    std::vector<std::function<void()>> _continuations;
};

using Task = std::shared_ptr<TaskState>;
inline Task MakeTask() { return std::make_shared<TaskState>(); }

} // namespace engine
