/*
 * Follows coroutines from their first step to each way of ending: done, failed, stopped by handle,
 * or stopped by the death of their host. The small routines below report through pointers to the
 * test's locals, so those locals must outlive the routine. Tests start them on a host, move the
 * engine's clock with Frames or RunFor, and then compare what was reported.
 */
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using namespace engine;

namespace {

class RoutineTest : public mirel::test::EngineTest {};

struct Host : ComponentOf<Host> {};

// Each entry is pushed after a wait has ended, so the last one names the latest wait that was
// passed.
Routine Steps(std::vector<std::string>* out) {
    out->push_back("start");
    co_await NextFrame();
    out->push_back("frame");
    co_await WaitForSeconds(1.0);
    out->push_back("scaled");
    co_await WaitForSecondsRealtime(0.5);
    out->push_back("real");
    co_await WaitForEndOfFrame();
    out->push_back("end");
}

Routine Child(int* counter) {
    co_await WaitForSeconds(0.5);
    ++*counter;
}

// The second child is made after the first has ended, so their waits add up: 0.5 + 0.5 seconds.
Routine Parent(int* counter, bool* done) {
    auto first = Child(counter);
    co_await std::move(first);
    auto second = Child(counter);
    co_await std::move(second);
    *done = true;
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Routine WaitsFor(RoutineHandle h, bool* released) {
    co_await h;
    *released = true;
}

struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

// No test runs for 100 seconds, so the flag can be set only by destroying the suspended coroutine
// with its locals.
Routine Guarded(bool* cleaned) {
    Guard g{cleaned};
    co_await WaitForSeconds(100);
}

} // namespace

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitThenFollowsEachClock) {
    std::vector<std::string> out;
    auto h = Routines::StaticHost().StartRoutine(Steps(&out));
    EXPECT_EQ(out, std::vector<std::string>{"start"});
    Frames(1);
    EXPECT_EQ(out.back(), "frame");
    Time::timeScale = 0.5f; // 1 scaled second now takes 2 real seconds
    // 1.9 real seconds are 0.95 scaled ones, just short; the next 0.2 bring the total to 1.05.
    RunFor(1.9);
    EXPECT_EQ(out.back(), "frame");
    RunFor(0.2);
    EXPECT_EQ(out.back(), "scaled");
    // At half speed this is 0.3 scaled seconds, so the 0.5 second wait passes only if it follows
    // real time.
    RunFor(0.6);
    EXPECT_EQ(out.back(), "end");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(h.Status(), RoutineStatus::Done);
}

TEST_F(RoutineTest, AwaitedChildRoutinesRunInOrder) {
    int counter = 0;
    bool done = false;
    (void)Routines::StaticHost().StartRoutine(Parent(&counter, &done));
    RunFor(0.6);
    EXPECT_EQ(counter, 1);
    RunFor(0.6);
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, FailedRoutineIsLoggedAndReleasesItsWaiters) {
    auto failing = Routines::StaticHost().StartRoutine(Throws());
    bool released = false;
    RoutineStatus seen = RoutineStatus::Running;
    failing.OnEnd([&](RoutineStatus s) { seen = s; });
    (void)Routines::StaticHost().StartRoutine(WaitsFor(failing, &released));
    Frames(2);
    EXPECT_EQ(seen, RoutineStatus::Failed);
    EXPECT_TRUE(released);
    EXPECT_EQ(log.Count(LogLevel::Exception, "boom"), 1);
}

TEST_F(RoutineTest, StopDestroysLocalsOnceAndDyingHostStopsItsRoutines) {
    bool cleaned = false;
    int ends = 0;
    auto h = Routines::StaticHost().StartRoutine(Guarded(&cleaned));
    h.OnEnd([&](RoutineStatus s) {
        EXPECT_EQ(s, RoutineStatus::Stopped);
        ++ends;
    });
    h.Stop();
    // A repeated Stop must change nothing: OnEnd still fires once.
    h.Stop();
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(ends, 1);

    auto* obj = GameObject::Create("host");
    auto* host = obj->AddComponent<Host>();
    bool cleaned2 = false;
    auto h2 = host->StartRoutine(Guarded(&cleaned2));
    // Destroy takes effect at the end of a frame, hence the frame that follows.
    Destroy(obj);
    Frames(1);
    EXPECT_TRUE(cleaned2);
    EXPECT_FALSE(h2.IsRunning());
}
