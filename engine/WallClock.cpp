/*
 * Answers what the time and zone are from one shared state. In fixed mode, now is a base instant
 * plus the unscaled engine time since it was set, so it moves only when Time::unscaledTime does;
 * after UseSystem the OS clock is read directly. The zone is a name plus a cached database entry,
 * and the two must change together.
 */
#include "engine/WallClock.h"

#include "engine/Time.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"

#include <date/tz.h>
#include <stdexcept>

namespace engine {
namespace {

struct ClockState {
    bool system = false;
    SysTime base{};
    double baseUnscaled = 0;
    std::string zoneName;
    const date::time_zone* zone = nullptr;
};

ClockState& State() {
    static ClockState s = [] {
        ClockState c;
        c.base = SysTime(std::chrono::milliseconds(1767268800000)); // 2026-01-01T12:00:00Z
        c.zoneName = "America/Sao_Paulo";
        return c;
    }();
    return s;
}

} // namespace

SysTime WallClock::NowUtc() {
    auto& s = State();
    if (s.system) return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Whole milliseconds, the fraction dropped: a base set at 2.5 s and read at 3.75 s gives 1250
    // ms.
    auto elapsed = std::chrono::milliseconds(static_cast<int64_t>((Time::unscaledTime - s.baseUnscaled) * 1000.0));
    return s.base + elapsed;
}

const std::string& WallClock::ZoneName() { return State().zoneName; }

const date::time_zone* WallClock::Zone() {
    auto& s = State();
    // Looked up on first use, so starting up or Reset needs only the name.
    if (!s.zone) s.zone = date::locate_zone(s.zoneName);
    return s.zone;
}

void WallClock::SetNow(SysTime instant) {
    auto& s = State();
    s.system = false;
    s.base = instant;
    s.baseUnscaled = Time::unscaledTime;
}

void WallClock::SetZone(const std::string& ianaName) {
    // Found before the state is touched, so an unknown name throws and leaves the old zone in
    // force.
    const date::time_zone* zone = nullptr;
    try {
        zone = date::locate_zone(ianaName);
    } catch (const std::exception& e) {
        throw std::runtime_error("unknown time zone: " + ianaName);
    }
    auto& s = State();
    s.zoneName = ianaName;
    s.zone = zone;
}

void WallClock::UseSystem() {
    auto& s = State();
    s.system = true;
    try {
        auto* zone = date::current_zone();
        s.zone = zone;
        s.zoneName = std::string(zone->name());
    } catch (const std::exception&) {
        s.zoneName = "UTC";
        // With no entry cached, Zone() looks the name up later.
        s.zone = nullptr;
    }
}

void WallClock::Reset() {
    auto& s = State();
    s.system = false;
    s.base = SysTime(std::chrono::milliseconds(1767268800000));
    // Counts from engine time 0, so now equals the base only once Time::unscaledTime is back at 0
    // too.
    s.baseUnscaled = 0;
    s.zoneName = "America/Sao_Paulo";
    s.zone = nullptr;
}

std::optional<SysTime> WallClock::ParseInstant(std::string_view text) {
    // An unspecified value counts as local time when turned into an instant.
    auto parsed = DateTime::Parse(text, Culture::Invariant());
    if (!parsed) return std::nullopt;
    return SysTime(std::chrono::milliseconds(parsed->ToUnixMilliseconds()));
}

} // namespace engine
