/*
 * Checks how text becomes an instant, with the zone filling in when the text names none.
 */
#include "engine/WallClock.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class WallClockText : public mirel::test::EngineTest {};

// Turns a rejected text into -1, so a failed parse shows up as a plain mismatch.
int64_t Ms(std::optional<SysTime> t) {
    return t ? t->time_since_epoch().count() : -1;
}

TEST_F(WallClockText, InstantWithoutOffsetIsLocalTimeInTheZone) {
    constexpr int64_t noonUtc = 1772452800000; // 2026-03-02T12:00:00Z
    // Sao Paulo is at UTC-3 and Tokyo at UTC+9, so 09:00 and 21:00 are the same noon.
    WallClock::SetZone("America/Sao_Paulo");
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02T09:00:00")), noonUtc);
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02 09:00:00")), noonUtc);
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02T12:00:00Z")), noonUtc);
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02T14:00:00+02:00")), noonUtc);
    WallClock::SetZone("Asia/Tokyo");
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02T21:00:00")), noonUtc);
    EXPECT_EQ(Ms(WallClock::ParseInstant("2026-03-02T12:00:00Z")), noonUtc);
    EXPECT_FALSE(WallClock::ParseInstant("noon"));
    EXPECT_FALSE(WallClock::ParseInstant(""));
}

} // namespace
