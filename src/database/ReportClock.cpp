#include "src/database/ReportClock.h"

#include "engine/Reset.h"
#include "engine/WallClock.h"
#include "src/backend/ServerTime.h"
#include "src/database/CloudDB.h"

namespace Kovalto::DataBase {

namespace {
std::function<int64_t()>& Override() {
    static std::function<int64_t()> f;
    return f;
}
} // namespace

void ReportClock::SetNowUtc(std::function<int64_t()> now) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::ResetHooks::Add([] {
            Override() = nullptr;
            hooked = false;
        });
    }
    Override() = std::move(now);
}

int64_t ReportClock::TodayLocal() {
    if (Override()) return CloudDB::LocalDayOf(Override()());
    // Already the phone's local time: its ticks count local days directly.
    constexpr int64_t ticksPerDay = 864'000'000'000;
    int64_t ticks = Networking::ServerTime::GetDateTimeNow().Ticks() - engine::DateTime::UnixEpochTicks;
    return ticks >= 0 ? ticks / ticksPerDay : (ticks - ticksPerDay + 1) / ticksPerDay;
}

} // namespace Kovalto::DataBase
