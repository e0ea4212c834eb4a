/*
 * Runs coroutines in frame phases. A wait notes the suspended frame in the routine's core, raises
 * the core's wait id and parks an entry in a queue, or in the end callbacks of another routine. A
 * frame pass resumes the entries whose id still matches and drops the rest, so stopping a routine
 * needs no search through the queues. After each step the outermost frame is checked for its end,
 * an error or a stop request; ending a routine destroys its frames, takes it off its host and
 * calls its end callbacks.
 */
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <queue>

namespace engine {
namespace {

// Good for one wait only: once the core parks again or ends, the ids or the status no longer fit
// and the entry is stale.
struct Parked {
    std::shared_ptr<RoutineCore> core;
    uint64_t waitId;
    int64_t frame; // frame in which it parked: it never resumes in that same pass
};

struct Timed {
    double due;
    uint64_t seq;
    Parked parked;
    // With std::greater the queue puts the earliest due time on top; equal times go by seq, so of
    // two entries due at 2.0 the one parked first resumes first.
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};

struct Polled {
    Parked parked;
    std::function<bool()> keepWaiting;
};

using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

struct Scheduler {
    uint64_t nextId = 1;
    uint64_t nextSeq = 1;
    size_t running = 0;
    std::vector<Parked> nextFrame;
    std::vector<Parked> endOfFrame;
    std::vector<Polled> polled;
    TimedQueue scaled;
    TimedQueue realtime;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

// Raising the id voids an older entry of the same core: with waitId at 3 the new entry carries 4,
// and one still queued with 3 is dropped when met.
Parked Park(RoutineCore* core) {
    return Parked{core->shared_from_this(), ++core->waitId, Time::frameCount};
}

bool Stale(const Parked& p) { return p.core->status != RoutineStatus::Running || p.core->waitId != p.waitId; }

void End(RoutineCore* core, RoutineStatus status) {
    // Detaching drops the host's reference, which may be the last one, so this one holds the core
    // until the callbacks have run.
    auto keep = core->shared_from_this();
    // Set before the frames are destroyed: a local's destructor that stops this routine then finds
    // it ended and does not enter End again.
    core->status = status;
    if (core->top) {
        core->top.destroy(); // runs the destructors of every frame's locals, children included
        core->top = nullptr;
        core->current = nullptr;
    }
    S().running--;
    Routines::DetachFromHost(core);
    // A callback that calls OnEnd on this routine is answered at once, as the status is no longer
    // Running, so the list being walked cannot grow.
    auto callbacks = std::move(core->onEnd);
    core->onEnd.clear();
    for (auto& cb : callbacks) {
        // A throwing callback is logged so that the later ones still run; routines waiting on this
        // one are released through them.
        try {
            cb(status);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void AfterStep(RoutineCore* core) {
    if (core->status != RoutineStatus::Running) return;
    // Tested before the stop request, so a routine that finishes in the very step in which it was
    // told to stop ends as Done or Failed, not Stopped.
    if (core->top.done()) {
        auto error = core->top.promise().error;
        if (error) {
            Log::Exception(error);
            End(core, RoutineStatus::Failed);
        } else {
            End(core, RoutineStatus::Done);
        }
    } else if (core->stopRequested) {
        End(core, RoutineStatus::Stopped);
    }
}

void Step(const std::shared_ptr<RoutineCore>& core) {
    // Whatever it waited for has already come due, so after the pause it resumes from the
    // next-frame queue without a second wait or poll.
    if (core->paused) {
        // A paused routine keeps its place and is looked at again next frame.
        S().nextFrame.push_back(Parked{core, ++core->waitId, Time::frameCount});
        return;
    }
    // Tells Stop that a frame of this routine is executing. Destroying it then would be undefined
    // behaviour, so Stop only leaves a request, which AfterStep carries out.
    core->inside = true;
    core->current.resume();
    core->inside = false;
    AfterStep(core.get());
}

void ResumeIfCurrent(const Parked& p) {
    if (Stale(p)) return;
    Step(p.core);
}

void RunTimed(TimedQueue& queue, double now) {
    std::vector<Timed> sameFrame;
    while (!queue.empty() && queue.top().due <= now) {
        Timed t = queue.top();
        queue.pop();
        if (Stale(t.parked)) continue;
        // A zero wait made in this pass is due at once: at time 5.0 it is due at 5.0. Setting it
        // aside until the loop is over keeps a routine that repeats such waits from holding up the
        // frame forever.
        if (t.parked.frame == Time::frameCount) {
            sameFrame.push_back(std::move(t));
            continue;
        }
        ResumeIfCurrent(t.parked);
    }
    for (auto& t : sameFrame) queue.push(std::move(t));
}

} // namespace

// --- Routine and its awaiters ------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = nullptr;
    }
    return *this;
}

// A frame is left here only if the routine was neither started nor awaited; both take it over
// through Release.
Routine::~Routine() {
    if (_h) _h.destroy();
    _h = nullptr;
}

// A finished child passes control straight to its parent, and current moves back with it. The
// outermost frame has no continuation, so control returns to whoever resumed it; the frame stays
// suspended at its end, where AfterStep can still read done() and the error.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.core) p.core->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// The child starts within the parent's own step, so it reaches its first wait without costing a
// frame. Sharing the core makes the child's waits park the whole routine.
std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    auto& cp = child.promise();
    cp.core = parent.promise().core;
    cp.continuation = parent;
    if (cp.core) cp.core->current = child;
    return child;
}

// Rethrows the child's exception at the parent's co_await, where the parent can catch it;
// uncaught, it climbs level by level to the outermost frame.
void Routine::Awaiter::await_resume() {
    if (child && child.promise().error) {
        auto error = child.promise().error;
        child.promise().error = nullptr;
        std::rethrow_exception(error);
    }
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    // Step resumes only current, so it must name the frame that waits, which may be a child
    // several levels below the top.
    core->current = h;
    Routines::ParkNextFrame(core);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    core->current = h;
    // The due time is fixed at suspension: a wait of 1.5 made at time 10.0 ends in the first pass
    // where the time has reached 11.5.
    Routines::ParkScaled(core, Time::time + seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    core->current = h;
    Routines::ParkRealtime(core, Time::unscaledTime + seconds);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    core->current = h;
    Routines::ParkEndOfFrame(core);
}

void WaitCondition::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    core->current = h;
    Routines::ParkCondition(core, keepWaiting);
}

// --- handles -----------------------------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
    auto c = _core.lock();
    return c && c->status == RoutineStatus::Running;
}

RoutineStatus RoutineHandle::Status() const {
    auto c = _core.lock();
    return c ? c->status : RoutineStatus::Done;
}

void RoutineHandle::Stop() const {
    if (auto c = _core.lock()) Routines::Stop(c.get());
}

void RoutineHandle::SetPaused(bool paused) const {
    // Only a flag that Step reads once the wait comes due, so timers keep running during a pause.
    if (auto c = _core.lock()) c->paused = paused;
}

void RoutineHandle::OnEnd(std::function<void(RoutineStatus)> callback) const {
    auto c = _core.lock();
    if (!c || c->status != RoutineStatus::Running) {
        callback(c ? c->status : RoutineStatus::Done);
        return;
    }
    c->onEnd.push_back(std::move(callback));
}

bool RoutineHandle::Awaiter::await_ready() const {
    auto c = target.lock();
    return !c || c->status != RoutineStatus::Running;
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    auto* core = h.promise().core;
    core->current = h;
    auto waiter = core->shared_from_this();
    // Raised as in Park, so that if the waiter is stopped first, the callback finds it no longer
    // waiting and does nothing.
    uint64_t waitId = ++core->waitId;
    // await_ready has just seen the target running, so lock() yields its core.
    target.lock()->onEnd.push_back([waiter, waitId](RoutineStatus) { Routines::ResumeNow(waiter, waitId); });
}

// --- hosts -------------------------------------------------------------------------------------

RoutineHost::~RoutineHost() { StopAllRoutines(); }

RoutineHandle RoutineHost::StartRoutine(Routine&& routine) {
    if (!CanStartRoutines()) {
        Log::Error("Coroutine couldn't be started because the game object is inactive!");
        // The empty handle has id 0 and tests false.
        return {};
    }
    return Routines::Start(*this, std::move(routine));
}

void RoutineHost::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void RoutineHost::StopAllRoutines() {
    // A copy, because Stop takes cores off _routines during the walk. A routine that is executing
    // is only marked and leaves the list when its step returns.
    auto copy = _routines;
    for (auto& core : copy) Routines::Stop(core.get());
}

// --- scheduler ---------------------------------------------------------------------------------

RoutineHandle Routines::Start(RoutineHost& host, Routine&& routine) {
    auto& s = S();
    auto core = std::make_shared<RoutineCore>();
    core->id = s.nextId++;
    core->host = &host;
    core->hostIndex = host._routines.size();
    host._routines.push_back(core);
    s.running++;
    RoutineHandle handle(core);
    auto h = routine.Release();
    if (!h) {
        // An empty routine goes through End as well, which keeps the running count and the host's
        // list balanced.
        End(core.get(), RoutineStatus::Done);
        return handle;
    }
    // Must be set before the first resume, since the waits reach their core through the promise.
    h.promise().core = core.get();
    core->top = h;
    core->current = h;
    core->inside = true;
    h.resume();
    core->inside = false;
    // The routine may have ended within this first step, so the returned handle can already be
    // done.
    AfterStep(core.get());
    return handle;
}

void Routines::DetachFromHost(RoutineCore* core) {
    RoutineHost* host = core->host;
    if (!host) return;
    auto& list = host->_routines;
    size_t i = core->hostIndex;
    if (i < list.size() && list[i].get() == core) {
        // Removes in constant time by moving the last entry into the gap: taking index 1 out of
        // four moves entry 3 to slot 1 and sets its hostIndex to 1. The order of the list is not
        // kept.
        if (i + 1 != list.size()) {
            list[i] = std::move(list.back());
            list[i]->hostIndex = i;
        }
        list.pop_back();
    }
    core->host = nullptr;
}

RoutineHost& Routines::StaticHost() {
    static RoutineHost host;
    return host;
}

void Routines::ParkNextFrame(RoutineCore* core) { S().nextFrame.push_back(Park(core)); }

void Routines::ParkScaled(RoutineCore* core, double due) { S().scaled.push(Timed{due, S().nextSeq++, Park(core)}); }

void Routines::ParkRealtime(RoutineCore* core, double due) {
    S().realtime.push(Timed{due, S().nextSeq++, Park(core)});
}

void Routines::ParkEndOfFrame(RoutineCore* core) { S().endOfFrame.push_back(Park(core)); }

void Routines::ParkCondition(RoutineCore* core, std::function<bool()> keepWaiting) {
    S().polled.push_back(Polled{Park(core), std::move(keepWaiting)});
}

void Routines::ResumeNow(const std::shared_ptr<RoutineCore>& core, uint64_t waitId) {
    if (core->status != RoutineStatus::Running || core->waitId != waitId) return;
    Step(core);
}

void Routines::Stop(RoutineCore* core) {
    if (core->status != RoutineStatus::Running) return;
    if (core->inside) {
        core->stopRequested = true; // takes effect when it next suspends
        return;
    }
    // A routine waiting on a child has the child's frame on its chain; any frame of the chain
    // being on the stack means it is running.
    End(core, RoutineStatus::Stopped);
}

void Routines::RunFrame() {
    auto& s = S();
    {
        // The queue is taken out first, so routines resumed here park into a fresh one and the
        // walk is not disturbed.
        auto batch = std::move(s.nextFrame);
        s.nextFrame.clear();
        for (auto& p : batch) {
            if (Stale(p)) continue;
            if (p.frame == Time::frameCount) {
                s.nextFrame.push_back(std::move(p));
                continue;
            }
            ResumeIfCurrent(p);
        }
    }
    RunTimed(s.scaled, Time::time);
    RunTimed(s.realtime, Time::unscaledTime);
    {
        auto batch = std::move(s.polled);
        s.polled.clear();
        for (auto& p : batch) {
            if (Stale(p.parked)) continue;
            bool wait = true;
            // A condition parked in this frame was tested by await_ready when it was awaited, so
            // polling starts with the next frame.
            if (p.parked.frame != Time::frameCount) {
                try {
                    wait = p.keepWaiting();
                } catch (...) {
                    // A failing condition fails the routine that waits on it.
                    Log::Exception(std::current_exception());
                    End(p.parked.core.get(), RoutineStatus::Failed);
                    continue;
                }
            }
            if (wait) s.polled.push_back(std::move(p));
            else ResumeIfCurrent(p.parked);
        }
    }
}

void Routines::RunEndOfFrame() {
    auto& s = S();
    // Unlike RunFrame there is no frame check, as a wait parked in this frame has to end in it.
    // One parked during this pass goes into the emptied list and waits for the next pass.
    auto batch = std::move(s.endOfFrame);
    s.endOfFrame.clear();
    for (auto& p : batch) {
        if (Stale(p)) continue;
        ResumeIfCurrent(p);
    }
}

size_t Routines::RunningCount() { return S().running; }

void Routines::StopAll() {
    StaticHost().StopAllRoutines();
    auto& s = S();
    // Hosts stop their own routines when they die; what is left here is only stale entries.
    s.nextFrame.clear();
    s.endOfFrame.clear();
    s.polled.clear();
    s.scaled = TimedQueue();
    s.realtime = TimedQueue();
}

} // namespace engine
