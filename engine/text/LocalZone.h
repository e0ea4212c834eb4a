#pragma once
// The one adapter over the tz database: offsets of the phone's zone (engine::WallClock::Zone()) for
// converting clock values between UTC and local time. Values are ticks of 100 ns since 0001-01-01.
#include <cstdint>

namespace engine::localzone {

// Offset from UTC, in ticks, of the local zone at a UTC instant.
int64_t OffsetAtUtc(int64_t utcTicks);
// Offset for a local clock value. An ambiguous value (clocks turned back) counts as standard time,
// unless `daylight` asks for its first pass (summer time), and a skipped one (clocks turned forward)
// takes the offset in force before the change, as .NET does.
int64_t OffsetAtLocal(int64_t localTicks, bool daylight = false);
// Whether a UTC instant reads, in local time, as the summer-time pass of a clock value the zone repeats.
bool IsAmbiguousDaylight(int64_t utcTicks);

} // namespace engine::localzone
