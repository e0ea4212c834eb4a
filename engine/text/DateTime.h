#pragma once
// A calendar date and clock time in ticks of 100 ns since 0001-01-01, with a kind (unspecified, UTC,
// local) like .NET's DateTime. Local means the phone's zone, engine::WallClock::Zone().
#include "engine/text/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Culture;

// How parsing treats a text without a zone, and whether the result is turned into UTC (as .NET's flags).
enum class DateTimeStyles : unsigned {
    None = 0,
    AssumeUniversal = 1,   // no zone in the text means UTC; the result is converted to local time
    AssumeLocal = 2,       // no zone in the text means local time (kind Local)
    AdjustToUniversal = 4, // the result is converted to UTC (kind Utc)
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(DateTimeStyles set, DateTimeStyles flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

class DateTime {
public:
    enum class Kind { Unspecified, Utc, Local };

    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    DateTime() = default;
    // Out-of-range parts throw std::out_of_range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             Kind kind = Kind::Unspecified);
    explicit DateTime(int64_t ticks, Kind kind = Kind::Unspecified); // throws std::out_of_range

    static DateTime Now();                            // local
    static DateTime UtcNow();                         // utc
    static DateTime Today();                          // local midnight
    static DateTime FromUnixMilliseconds(int64_t ms); // utc
    static DateTime UnixEpoch();                      // 1970-01-01 utc
    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime SpecifyKind(DateTime value, Kind kind) { return DateTime(value._ticks, kind); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return _ticks; }
    Kind kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const; // 0 = Sunday
    int DayOfYear() const;
    DateTime Date() const;
    TimeSpan TimeOfDay() const;
    // Milliseconds since 1970-01-01 UTC (a local or unspecified value is converted as local time first).
    int64_t ToUnixMilliseconds() const;

    // Unspecified counts as UTC for ToLocalTime and as local for ToUniversalTime, like .NET. A local
    // value made from a UTC instant remembers which pass of an hour the zone repeats it fell in, so
    // converting it back gives the same instant.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // Offset of the phone's zone from UTC at this instant (a Utc value is converted first).
    TimeSpan LocalOffset() const;

    // Arithmetic keeps the kind. Fractional values round to the nearest millisecond as .NET does;
    // leaving the year range 1-9999 throws std::out_of_range.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    DateTime operator+(const TimeSpan& span) const { return AddTicks(span.Ticks()); }
    DateTime operator-(const TimeSpan& span) const;
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
    DateTime& operator+=(const TimeSpan& span) { return *this = *this + span; }
    DateTime& operator-=(const TimeSpan& span) { return *this = *this - span; }
    // Compares the clock values only, ignoring the kind, as .NET does.
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

    // "" is the culture's general form ("dd/MM/yyyy HH:mm:ss" in pt-BR); one letter is a standard form
    // (d D f F g G m M o O r R s t T u U y Y); anything else a custom pattern. A bad format throws
    // FormatError.
    std::string ToString(std::string_view format = {}) const;
    std::string ToString(std::string_view format, const Culture& culture) const;

    // The text must match the pattern exactly (no extra characters, no missing ones). A text with a
    // zone (K, z patterns) is converted to local time.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                              const Culture& culture,
                                              DateTimeStyles styles = DateTimeStyles::None);
    // The forms backends and players send: ISO 8601 with or without zone/offset/fraction ("T" or a space
    // between date and time), RFC 1123 ("ddd, dd MMM yyyy HH:mm:ss GMT"), and the culture's short date
    // with an optional time. A zone or offset converts the value to local time; without one it stays
    // unspecified (taken as local).
    static std::optional<DateTime> Parse(std::string_view text);
    static std::optional<DateTime> Parse(std::string_view text, const Culture& culture,
                                         DateTimeStyles styles = DateTimeStyles::None);

private:
    DateTime(int64_t ticks, Kind kind, bool daylight) : _ticks(ticks), _kind(kind), _daylight(daylight) {}

    int64_t _ticks = 0;
    Kind _kind = Kind::Unspecified;
    bool _daylight = false; // local only: the summer-time pass of a repeated clock value
};

} // namespace engine
