/*
 * Builds, adds, prints and parses signed durations held as one 64-bit tick count. The factories
 * and part constructors go through whole milliseconds, so anything finer than a millisecond comes
 * only from raw ticks, arithmetic or parsed text. Printing splits the magnitude into days, hours,
 * minutes, seconds and a seven-digit fraction, then picks the fixed form, a general form or the
 * custom pattern walker. Parsing runs the other way: trim and take the sign, split the text into
 * numbers and separators, then try several readings of those numbers until one fits.
 */
#include "engine/text/TimeSpan.h"

#include "engine/text/Culture.h"
#include "engine/text/FormatError.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// Adding half a millisecond away from zero and then truncating rounds halves outward: 2.5 ms
// becomes 3.0, then 3 ms or 30,000 ticks, and -2.6 ms becomes -3.1, then -3 ms.
TimeSpan Interval(double value, double millisPerUnit) {
    if (std::isnan(value)) throw std::out_of_range("TimeSpan: value is not a number");
    double millis = value * millisPerUnit + (value >= 0 ? 0.5 : -0.5);
    // The largest millisecond count whose ticks still fit in 64 bits. The test must come before
    // the cast, because converting an out-of-range double to an integer is undefined; infinities
    // fail it too.
    constexpr double limit = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
    if (!(millis < limit && millis > -limit)) throw std::out_of_range("TimeSpan: value too large");
    return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// `width` is a minimum: 5 at width 2 gives "05", while 123 at width 2 is written whole. Callers
// pass non-negative values, as a minus sign would end up behind the zeros.
void AppendPadded(std::string& out, int64_t v, int width) {
    std::string digits = std::to_string(v);
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

// Length of the run of equal characters starting at `i`, which must lie inside `f`. The result is
// at least 1, so the pattern walker moves forward on every letter.
int RepeatCount(std::string_view f, size_t i) {
    size_t j = i;
    while (j < f.size() && f[j] == f[i])
        ++j;
    return static_cast<int>(j - i);
}

[[noreturn]] void BadFormat(std::string_view format) {
    throw FormatError("invalid time span format '" + std::string(format) + "'");
}

// Appends the fraction `f` (7 digits) cut to `len` digits; `trim` drops trailing zeros.
void AppendFraction(std::string& out, int64_t fraction, int len, bool trim) {
    // Digits past `len` are cut, not rounded: 1239999 at length 3 gives "123".
    int64_t v = fraction;
    for (int i = len; i < 7; ++i)
        v /= 10;
    if (trim) {
        // Shortening `len` along with the value keeps leading zeros right: 0050000 at length 7
        // trims to 5 with length 3, written "005". A zero fraction runs down to length 0 and
        // writes nothing.
        while (len > 0 && v % 10 == 0) {
            v /= 10;
            --len;
        }
        if (len == 0) return;
    }
    AppendPadded(out, v, len);
}

// Walks the pattern left to right, each case appending its output and setting how many pattern
// characters it used. Only the magnitude is printed, so a negative span comes out without a sign.
void FormatCustom(std::string& out, const TimeSpan& t, std::string_view f) {
    const int64_t ticks = t.Ticks();
    // Negating as unsigned gives the right magnitude even for INT64_MIN, whose positive value
    // doesn't fit in int64_t.
    const uint64_t mag = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    const int64_t days = static_cast<int64_t>(mag / TimeSpan::TicksPerDay);
    const int64_t rest = static_cast<int64_t>(mag % TimeSpan::TicksPerDay);
    const int64_t hours = rest / TimeSpan::TicksPerHour;
    const int64_t minutes = rest / TimeSpan::TicksPerMinute % 60;
    const int64_t seconds = rest / TimeSpan::TicksPerSecond % 60;
    const int64_t fraction = rest % TimeSpan::TicksPerSecond;
    size_t i = 0;
    while (i < f.size()) {
        char ch = f[i];
        int len = 1;
        switch (ch) {
        case 'h':
        case 'm':
        case 's':
            len = RepeatCount(f, i);
            // A longer run is an error, not extra padding: "hhh" throws.
            if (len > 2) BadFormat(f);
            AppendPadded(out, ch == 'h' ? hours : ch == 'm' ? minutes : seconds, len);
            break;
        case 'd':
            len = RepeatCount(f, i);
            if (len > 8) BadFormat(f);
            AppendPadded(out, days, len);
            break;
        case 'f':
        case 'F':
            len = RepeatCount(f, i);
            if (len > 7) BadFormat(f);
            AppendFraction(out, fraction, len, ch == 'F');
            break;
        case '\'':
        case '"': {
            // Text between matching quotes is copied as it stands, and the other kind of quote may
            // appear inside. The length used counts both quotes, so 'at' takes four characters.
            size_t end = f.find(ch, i + 1);
            if (end == std::string_view::npos) BadFormat(f);
            out.append(f.substr(i + 1, end - i - 1));
            len = static_cast<int>(end - i + 1);
            break;
        }
        case '%':
            // A single pattern letter given as a custom pattern.
            if (i + 1 >= f.size() || f[i + 1] == '%') BadFormat(f);
            // Only the percent sign is used up here; the next turn of the loop handles the letter
            // after it. This is how "%h" prints hours alone, since ToString rejects a bare "h".
            break;
        case '\\':
            if (i + 1 >= f.size()) BadFormat(f);
            out += f[i + 1];
            len = 2;
            break;
        // Even ':' and '.' are rejected unless quoted or escaped, so hours and minutes need a
        // pattern such as hh':'mm.
        default:
            BadFormat(f);
        }
        i += static_cast<size_t>(len);
    }
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // Floating-point arithmetic keeps large int arguments from overflowing before the range check.
    // Parts aren't limited to clock ranges and may differ in sign: 1 day and -1 hour make 23
    // hours.
    long double totalMs =
        ((static_cast<long double>(days) * 86400 + hours * 3600.0L + minutes * 60.0L + seconds) * 1000) +
        milliseconds;
    if (std::fabs(totalMs) > static_cast<long double>(INT64_MAX / TicksPerMillisecond))
        throw std::out_of_range("TimeSpan: value too large");
    _ticks = static_cast<int64_t>(totalMs) * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) {
    return Interval(value, 86'400'000.0);
}
TimeSpan TimeSpan::FromHours(double value) {
    return Interval(value, 3'600'000.0);
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return Interval(value, 60'000.0);
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return Interval(value, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return Interval(value, 1.0);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    int64_t r;
    // The builtin returns true when the exact result doesn't fit, so a wrapped value never gets
    // into a span.
    if (__builtin_add_overflow(_ticks, other._ticks, &r)) throw std::overflow_error("TimeSpan: overflow");
    return TimeSpan(r);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    int64_t r;
    if (__builtin_sub_overflow(_ticks, other._ticks, &r)) throw std::overflow_error("TimeSpan: overflow");
    return TimeSpan(r);
}

TimeSpan TimeSpan::operator-() const {
    // The smallest tick count has no positive counterpart in 64 bits.
    if (_ticks == INT64_MIN) throw std::overflow_error("TimeSpan: overflow");
    return TimeSpan(-_ticks);
}

std::string TimeSpan::ToString(std::string_view format) const {
    return ToString(format, Culture::Current());
}

std::string TimeSpan::ToString(std::string_view format, const Culture& culture) const {
    std::string out;
    const uint64_t mag = _ticks < 0 ? 0 - static_cast<uint64_t>(_ticks) : static_cast<uint64_t>(_ticks);
    const int64_t days = static_cast<int64_t>(mag / TicksPerDay);
    const int64_t rest = static_cast<int64_t>(mag % TicksPerDay);
    const int64_t hours = rest / TicksPerHour;
    const int64_t minutes = rest / TicksPerMinute % 60;
    const int64_t seconds = rest / TicksPerSecond % 60;
    const int64_t fraction = rest % TicksPerSecond;
    // One day, 2:03:04 and 5 ms prints as "1.02:03:04.0050000"; the day part and the fraction are
    // left out when zero. The culture plays no part in this form.
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        if (_ticks < 0) out += '-';
        if (days != 0) {
            out += std::to_string(days);
            out += '.';
        }
        AppendPadded(out, hours, 2);
        out += ':';
        AppendPadded(out, minutes, 2);
        out += ':';
        AppendPadded(out, seconds, 2);
        if (fraction != 0) {
            out += '.';
            AppendPadded(out, fraction, 7);
        }
        return out;
    }
    // With a comma as decimal separator, one day, 2:03:04 and 5 ms is "1:2:03:04,005" in the short
    // form and "1:02:03:04,0050000" in the long one, which keeps zero days and zero fractions.
    if (format == "g" || format == "G") {
        const bool longForm = format == "G";
        if (_ticks < 0) out += '-';
        if (days != 0 || longForm) {
            out += std::to_string(days);
            out += ':';
        }
        AppendPadded(out, hours, longForm ? 2 : 1);
        out += ':';
        AppendPadded(out, minutes, 2);
        out += ':';
        AppendPadded(out, seconds, 2);
        if (longForm || fraction != 0) {
            out += culture.decimalSeparator;
            AppendFraction(out, fraction, 7, !longForm);
        }
        return out;
    }
    // A single character is taken as a standard format name, and the known ones have been handled
    // above.
    if (format.size() == 1) BadFormat(format);
    FormatCustom(out, *this, format);
    return out;
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& out) {
    return TryParse(text, Culture::Current(), out);
}

namespace {

// The numbers of a span text and the separator before each: "1:02:03,5" is 1 2 3 5 with ':' ':' ','.
struct SpanText {
    // Enough for days, hours, minutes, seconds and fraction.
    static constexpr int Max = 5;
    int64_t numbers[Max] = {};
    // Digits as typed, leading zeros included: a fraction of "5" is half a second but "05" is a
    // twentieth.
    int digitCount[Max] = {};
    // These views point into the parsed text or the culture's separator, so both must outlive this
    // object.
    std::string_view separators[Max]; // separators[i] comes before numbers[i]
    int count = 0;
};

// Splits without deciding what each number means. It expects the sign and outer spaces to be gone
// already, and an empty number, as in "1::2" or "1:", fails.
bool SplitSpan(std::string_view text, std::string_view decimal, SpanText& t) {
    size_t pos = 0;
    while (true) {
        const size_t start = pos;
        int64_t v = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Eight digits at most, which also keeps `v` far from overflow.
            if (pos - start >= 8) return false;
            v = v * 10 + (text[pos++] - '0');
        }
        if (pos == start) return false;
        t.numbers[t.count] = v;
        t.digitCount[t.count] = static_cast<int>(pos - start);
        ++t.count;
        if (pos == text.size()) return true;
        // Must come before the separator is stored, as index `Max` would be past the end of the
        // array.
        if (t.count == SpanText::Max) return false;
        std::string_view sep;
        if (text[pos] == ':' || text[pos] == '.')
            sep = text.substr(pos, 1);
        else if (!decimal.empty() && text.substr(pos, decimal.size()) == decimal)
            sep = decimal;
        else
            return false;
        pos += sep.size();
        t.separators[t.count] = sep;
    }
}

// One reading of the numbers: `daySep` between days and hours, `decimal` before the fraction.
bool ReadSpan(const SpanText& t, char daySep, std::string_view decimal, bool withDays, int64_t& ticks) {
    int i = 0;
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    auto sepIs = [&](int k, std::string_view want) { return t.separators[k] == want; };
    const char daySepText[] = {daySep, 0};
    if (withDays) {
        days = t.numbers[i++];
        if (i >= t.count || !sepIs(i, daySepText)) return false;
    }
    // Hours and minutes are required, with a colon between them; seconds are optional, and a
    // fraction is read only after seconds.
    if (i + 1 >= t.count || !sepIs(i + 1, ":")) return false;
    if (withDays && t.digitCount[i] > 2) return false;
    hours = t.numbers[i++];
    if (t.digitCount[i] > 2) return false;
    minutes = t.numbers[i++];
    if (i < t.count && sepIs(i, ":")) {
        if (t.digitCount[i] > 2) return false;
        seconds = t.numbers[i++];
        if (i < t.count && sepIs(i, decimal)) {
            if (t.digitCount[i] > 7) return false;
            fraction = t.numbers[i];
            // Scales the fraction to ticks: "5" has one digit, so six steps turn it into 5,000,000
            // ticks, half a second.
            for (int k = t.digitCount[i]; k < 7; ++k)
                fraction *= 10;
            ++i;
        }
    }
    // Leftover numbers mean this reading doesn't fit, so "1:02:03:04" fails as a clock time and is
    // later read with days.
    if (i != t.count) return false;
    // 10,675,199 is the number of whole days that fit in 64-bit ticks, so the day product below
    // can't overflow and only the sum needs checking.
    if (hours > 23 || minutes > 59 || seconds > 59 || days > 10'675'199) return false;
    const int64_t rest = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute +
                         seconds * TimeSpan::TicksPerSecond + fraction;
    return !__builtin_add_overflow(days * TimeSpan::TicksPerDay, rest, &ticks);
}

} // namespace

// `out` is written only on success. The sign must directly precede the first digit, so "- 1"
// fails.
bool TimeSpan::TryParse(std::string_view text, const Culture& culture, TimeSpan& out) {
    auto white = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (!text.empty() && white(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && white(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    SpanText t;
    if (!SplitSpan(text, culture.decimalSeparator, t)) return false;
    int64_t ticks = 0;
    bool ok = false;
    // A lone number is days, so "3" means three days.
    if (t.count == 1) {
        ok = t.numbers[0] <= 10'675'199;
        if (ok) ticks = t.numbers[0] * TicksPerDay;
    } else {
        // The fixed form first, then the culture's general one; within each, a clock time before
        // one with days.
        ok = ReadSpan(t, '.', ".", false, ticks) || ReadSpan(t, '.', ".", true, ticks) ||
             ReadSpan(t, ':', culture.decimalSeparator, false, ticks) ||
             ReadSpan(t, ':', culture.decimalSeparator, true, ticks);
    }
    if (!ok) return false;
    out = TimeSpan(negative ? -ticks : ticks);
    return true;
}

} // namespace engine
