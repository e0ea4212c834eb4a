#pragma once
// The device's wall clock and time zone. Nothing else reads the OS clock: tests and scripted
// sessions fix "now" (which then advances with the engine's real time) and the zone.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace engine {

using SysTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

class WallClock {
public:
    // Current UTC instant.
    static SysTime NowUtc();
    // The device's zone (IANA name) and the tz database entry for it.
    static const std::string& ZoneName();
    static const date::time_zone* Zone();

    // Fix "now": from here on NowUtc() = instant + engine unscaled time elapsed since this call.
    static void SetNow(SysTime instant);
    static void SetZone(const std::string& ianaName); // throws std::runtime_error for unknown zones
    static void UseSystem();                          // system clock and the system's zone
    static void Reset();                              // fixed 2026-01-01T12:00:00Z, America/Sao_Paulo

    // An ISO 8601 date and time. Without "Z" or an offset it is a clock time in the current zone,
    // as ISO 8601 reads it.
    static std::optional<SysTime> ParseInstant(std::string_view text);
};

} // namespace engine
