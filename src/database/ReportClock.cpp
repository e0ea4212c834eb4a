/*
 * Counts whole local days since 1970-01-01, from the installed clock if there is one and otherwise
 * from the server time's ticks.
 */
#include "src/database/ReportClock.h"

#include "engine/Reset.h"
#include "engine/WallClock.h"
#include "src/backend/ServerTime.h"
#include "src/database/CloudDB.h"

namespace Kovalto::DataBase {

namespace {
std::function<int64_t()>& Override() {
    static engine::ResetStatic<std::function<int64_t()>> value;
    return value.Get();
}
} // namespace

void ReportClock::SetNowUtc(std::function<int64_t()> now) {
    Override() = std::move(now);
}

int64_t ReportClock::TodayLocal() {
    if (Override()) return CloudDB::LocalDayOf(Override()());
    // Already the phone's local time: its ticks count local days directly.
    constexpr int64_t ticksPerDay = 864'000'000'000;
    int64_t ticks = Networking::ServerTime::GetDateTimeNow().Ticks() - engine::DateTime::UnixEpochTicks;
    // Integer division rounds toward zero, so a negative count is shifted first to round down: -1
    // tick gives day -1, not 0.
    return ticks >= 0 ? ticks / ticksPerDay : (ticks - ticksPerDay + 1) / ticksPerDay;
}

} // namespace Kovalto::DataBase
