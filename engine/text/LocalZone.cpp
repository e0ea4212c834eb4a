#include "engine/text/LocalZone.h"

#include "engine/WallClock.h"
#include "engine/text/TimeSpan.h"

#include <date/tz.h>

namespace engine::localzone {
namespace {

constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

date::sys_seconds ToSys(int64_t ticks) {
    int64_t t = ticks - UnixEpochTicks;
    int64_t s = t / TimeSpan::TicksPerSecond;
    if (t % TimeSpan::TicksPerSecond < 0) --s;
    return date::sys_seconds(std::chrono::seconds(s));
}

// Clamped to the calendar's range (years 1-9999), beyond which the database's periods may reach.
int64_t ToTicks(date::sys_seconds s) {
    const int64_t sec = s.time_since_epoch().count();
    if (sec < -62'135'596'800) return INT64_MIN;
    if (sec > 253'402'300'800) return INT64_MAX;
    return sec * TimeSpan::TicksPerSecond + UnixEpochTicks;
}

// The zone's last looked-up period, so repeated conversions skip the database search.
struct Period {
    const date::time_zone* zone = nullptr;
    int64_t begin = 0, end = 0; // utc ticks
    int64_t offset = 0;
};

thread_local Period cache;

const Period& PeriodAt(const date::time_zone* zone, int64_t utcTicks) {
    if (cache.zone != zone || utcTicks < cache.begin || utcTicks >= cache.end) {
        auto info = zone->get_info(ToSys(utcTicks));
        cache.zone = zone;
        cache.begin = ToTicks(info.begin);
        cache.end = ToTicks(info.end);
        cache.offset = info.offset.count() * TimeSpan::TicksPerSecond;
    }
    return cache;
}

} // namespace

int64_t OffsetAtUtc(int64_t utcTicks) {
    const date::time_zone* zone = WallClock::Zone();
    if (!zone) return 0;
    return PeriodAt(zone, utcTicks).offset;
}

int64_t OffsetAtLocal(int64_t localTicks, bool daylight) {
    const date::time_zone* zone = WallClock::Zone();
    if (!zone) return 0;
    // Offsets change by less than a day, so a value a day inside a period can only be that period's.
    const Period& p = cache;
    if (p.zone == zone) {
        int64_t guess = localTicks - p.offset;
        bool afterBegin = p.begin == INT64_MIN || guess - TimeSpan::TicksPerDay > p.begin;
        bool beforeEnd = p.end == INT64_MAX || guess + TimeSpan::TicksPerDay < p.end;
        if (afterBegin && beforeEnd) return p.offset;
    }
    int64_t t = localTicks - UnixEpochTicks;
    int64_t s = t / TimeSpan::TicksPerSecond;
    if (t % TimeSpan::TicksPerSecond < 0) --s;
    auto info = zone->get_info(date::local_seconds(std::chrono::seconds(s)));
    int64_t offset = info.first.offset.count();
    if (info.result == date::local_info::ambiguous) {
        const bool firstIsSummer = info.first.save != std::chrono::minutes(0);
        offset = (firstIsSummer == daylight ? info.first : info.second).offset.count();
    }
    int64_t result = offset * TimeSpan::TicksPerSecond;
    if (info.result == date::local_info::unique) PeriodAt(zone, localTicks - result);
    return result;
}

bool IsAmbiguousDaylight(int64_t utcTicks) {
    const int64_t offset = OffsetAtUtc(utcTicks);
    // Read back as standard time, the local value lands elsewhere only on the summer-time pass.
    return OffsetAtLocal(utcTicks + offset) != offset;
}

} // namespace engine::localzone
