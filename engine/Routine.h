#pragma once
// Routines: C++20 coroutines run by the frame loop, as the original engine's coroutines.
//
// A routine runs synchronously until its first wait. It belongs to a host (a component, or the
// static host) and dies with it; stopping destroys its frame, so its locals' destructors run.
// An exception escaping a routine is logged and ends it as failed; whoever waits is released.
//
// Waits and the clock they follow:
//   co_await NextFrame()                  next frame, after Update
//   co_await WaitForSeconds(s)            scaled time (Time::time)
//   co_await WaitForSecondsRealtime(s)    real time (Time::unscaledTime)
//   co_await WaitForEndOfFrame()          end of this frame, after LateUpdate
//   co_await std::move(routine)           runs another routine inline and waits for it to end
//   co_await handle                       waits for a routine started elsewhere to end
//   co_await WaitUntil(f) / WaitWhile(f)  condition polled once per frame
//   co_await instruction                  a CustomYieldInstruction polled once per frame (keepWaiting)
//   co_await operation                    an AsyncOperation (scene load) until it is done
//   co_await task                         an engine::Task until it has ended
//
// Rules: take parameters by value, never make a capturing lambda a coroutine, capture `this`
// only where the host owns the routine.
#include "engine/Task.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RoutineHost;
struct RoutinePromise;
class AsyncOperation;

enum class RoutineStatus { Running, Done, Failed, Stopped };

struct RoutineCore : std::enable_shared_from_this<RoutineCore> {
    uint64_t id = 0;
    std::coroutine_handle<RoutinePromise> top;
    std::coroutine_handle<RoutinePromise> current;
    RoutineHost* host = nullptr;
    size_t hostIndex = 0;
    RoutineStatus status = RoutineStatus::Running;
    bool inside = false;
    bool stopRequested = false;
    bool paused = false;
    uint64_t waitId = 0;
    std::vector<std::function<void(RoutineStatus)>> onEnd;
};

class [[nodiscard("start it on a host or co_await it")]] Routine {
public:
    using promise_type = RoutinePromise;
    Routine() = default; // an empty routine: ends at once
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_h); }
    std::coroutine_handle<RoutinePromise> Release() {
        auto h = _h;
        _h = nullptr;
        return h;
    }

    struct Awaiter;
    Awaiter operator co_await() &&;
    // A routine held in a variable must be moved: co_await std::move(r).
    void operator co_await() & = delete;

private:
    std::coroutine_handle<RoutinePromise> _h;
};

struct RoutinePromise {
    RoutineCore* core = nullptr;
    std::coroutine_handle<RoutinePromise> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

struct Routine::Awaiter {
    std::coroutine_handle<RoutinePromise> child;
    explicit Awaiter(std::coroutine_handle<RoutinePromise> h) : child(h) {}
    Awaiter(Awaiter&& o) noexcept : child(o.child) { o.child = nullptr; }
    ~Awaiter() {
        // Cleared, so that a compiler that destroys a co_await temporary twice does no harm.
        if (child) child.destroy();
        child = nullptr;
    }
    bool await_ready() { return !child; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume();
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter(Release()); }

// A weak handle: it can stop the routine, ask about it, wait for it; it owns nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(const std::shared_ptr<RoutineCore>& core) : _core(core), _id(core ? core->id : 0) {}

    uint64_t id() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    bool operator==(const RoutineHandle& o) const { return _id == o._id; }
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    // Running, or how it ended while something still holds it; an ended routine that nothing holds
    // any more reads Done, so ask OnEnd to learn whether it failed or was stopped.
    RoutineStatus Status() const;
    void Stop() const;
    void SetPaused(bool paused) const;
    // Called once when the routine ends (done, failed or stopped); at once if it already has.
    void OnEnd(std::function<void(RoutineStatus)> callback) const;

    struct Awaiter {
        std::weak_ptr<RoutineCore> target;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const {}
    };
    Awaiter operator co_await() const { return Awaiter{_core}; }

private:
    std::weak_ptr<RoutineCore> _core;
    uint64_t _id = 0;
};

struct RoutineHandleHash {
    size_t operator()(const RoutineHandle& h) const { return std::hash<uint64_t>()(h.id()); }
};

// What routines run on. Components are hosts; Routines::StaticHost() lives for the process.
class RoutineHost {
public:
    RoutineHost() = default;
    RoutineHost(const RoutineHost&) {} // a copy starts with no routines
    RoutineHost& operator=(const RoutineHost&) { return *this; }
    virtual ~RoutineHost();

    RoutineHandle StartRoutine(Routine&& routine);
    RoutineHandle StartRoutine(Routine& routine) = delete; // move it: StartRoutine(std::move(r))
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t RoutineCount() const { return _routines.size(); }

protected:
    // A host that cannot run routines now (an inactive object) refuses with an error log.
    virtual bool CanStartRoutines() const { return true; }

private:
    friend class Routines;
    std::vector<std::shared_ptr<RoutineCore>> _routines;
};

// --- waits -------------------------------------------------------------------------------------

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const {}
};

struct WaitForEndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const {}
};

// Resumes on the first frame poll where keepWaiting() is false (checked at once, too).
struct WaitCondition {
    std::function<bool()> keepWaiting;
    bool await_ready() const { return !keepWaiting(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const {}
};

inline WaitCondition WaitUntil(std::function<bool()> done) {
    return WaitCondition{[done = std::move(done)] { return !done(); }};
}
inline WaitCondition WaitWhile(std::function<bool()> keep) { return WaitCondition{std::move(keep)}; }

class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() = 0;
};

// The instruction must outlive the wait (keep it in the routine's frame).
inline WaitCondition operator co_await(CustomYieldInstruction& instruction) {
    return WaitCondition{[p = &instruction] { return p->keepWaiting(); }};
}

inline WaitCondition operator co_await(const Task& task) {
    return WaitCondition{[task] { return task && !task->IsCompleted(); }};
}

// --- the scheduler -----------------------------------------------------------------------------

class Routines {
public:
    static RoutineHandle Start(RoutineHost& host, Routine&& routine);
    static RoutineHost& StaticHost();

    // Frame phases (called by Engine::Tick).
    static void RunFrame();      // next-frame, timed and condition waits
    static void RunEndOfFrame(); // end-of-frame waits

    static size_t RunningCount();
    static void StopAll();

    // Used by the waits.
    static void ParkNextFrame(RoutineCore* core);
    static void ParkScaled(RoutineCore* core, double due);
    static void ParkRealtime(RoutineCore* core, double due);
    static void ParkEndOfFrame(RoutineCore* core);
    static void ParkCondition(RoutineCore* core, std::function<bool()> keepWaiting);
    static void Stop(RoutineCore* core);
    static void ResumeNow(const std::shared_ptr<RoutineCore>& core, uint64_t waitId);
    static void DetachFromHost(RoutineCore* core);
};

} // namespace engine

template <>
struct std::hash<engine::RoutineHandle> {
    size_t operator()(const engine::RoutineHandle& h) const { return std::hash<uint64_t>()(h.id()); }
};
