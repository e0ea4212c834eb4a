// Busy holds: counted while held, released however their owner ends, cleared by a reset.
#include "engine/Busy.h"
#include "engine/Routine.h"
#include "tests/support/EngineTest.h"

#include <memory>

namespace mirel::test {
namespace {

using BusyTest = EngineTest;

// The hold lives in the coroutine's frame, so it is released when the body ends and also when a
// stopped routine's frame is destroyed.
engine::Routine HoldFor(double seconds) {
    engine::Busy::Hold busy;
    co_await engine::WaitForSeconds(seconds);
}

TEST_F(BusyTest, HeldWhileItsRoutineRunsAndReleasedWhenItEndsOrIsStopped) {
    EXPECT_EQ(engine::Busy::Count(), 0);
    auto first = engine::Routines::StaticHost().StartRoutine(HoldFor(0.5));
    auto second = engine::Routines::StaticHost().StartRoutine(HoldFor(5));
    Frames(1);
    EXPECT_EQ(engine::Busy::Count(), 2);
    // 0.6 seconds is past the first routine's 0.5 but well short of the second's 5.
    RunFor(0.6);
    EXPECT_EQ(engine::Busy::Count(), 1);
    second.Stop();
    Frames(1);
    EXPECT_EQ(engine::Busy::Count(), 0);
}

TEST_F(BusyTest, AResetClearsHoldsAndAHoldReleasedAfterItCountsForNothing) {
    auto early = std::make_unique<engine::Busy::Hold>();
    EXPECT_EQ(engine::Busy::Count(), 1);
    engine::Engine::Reset();
    EXPECT_EQ(engine::Busy::Count(), 0);
    engine::Busy::Hold now;
    // `early` was counted before the reset. If releasing it still subtracted one, the count would
    // drop to 0 while `now` is held.
    early.reset();
    EXPECT_EQ(engine::Busy::Count(), 1);
}

} // namespace
} // namespace mirel::test
