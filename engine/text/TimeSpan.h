#pragma once
// A signed duration in ticks of 100 ns, with the .NET TimeSpan's parts, totals and texts.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Culture;

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // Like .NET, these round to the nearest millisecond; NaN or out of range throws std::out_of_range.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    constexpr int64_t Ticks() const { return _ticks; }
    // Parts; whole days count toward zero, and every part carries the span's sign.
    int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>((_ticks / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((_ticks / TicksPerMillisecond) % 1000); }
    double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }
    TimeSpan Duration() const { return TimeSpan(_ticks < 0 ? -_ticks : _ticks); }

    // "" or "c": [-][d.]hh:mm:ss[.fffffff]; "g"/"G" short and long general forms; otherwise a custom
    // pattern (d h hh m mm s ss f.. F.., quoted or \-escaped literals). A bad format throws FormatError.
    std::string ToString(std::string_view format = {}) const;
    std::string ToString(std::string_view format, const Culture& culture) const;
    // Reads "[-]d", "[-][d.]h:mm[:ss[.fffffff]]" and the culture's general form
    // "[-][d:]h:mm[:ss[,fffffff]]" (its decimal separator). "24:00:00" is 24 days, as the runtime
    // reads it: too many hours for a clock time, so days:hours:minutes. The first form uses the
    // current culture.
    static bool TryParse(std::string_view text, TimeSpan& out);
    static bool TryParse(std::string_view text, const Culture& culture, TimeSpan& out);

    // Arithmetic throws std::overflow_error where .NET overflows.
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr bool operator==(const TimeSpan&) const = default;

private:
    int64_t _ticks = 0;
};

} // namespace engine
