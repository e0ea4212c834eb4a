/*
 * Implements a date and time held as ticks since 0001-01-01, with a kind and a flag for the hour a
 * zone repeats. Calendar fields are derived from the ticks on demand through two inverse
 * day-number functions. Formatting expands a one-letter form to a pattern, then walks the pattern
 * run by run. In parsing, each parser fills a Parts record with the numbers as written, and Build
 * checks their ranges and applies offset and styles. Text that does not parse gives nullopt, while
 * the constructors and the arithmetic throw on values outside the calendar.
 */
#include "engine/text/DateTime.h"

#include "engine/WallClock.h"
#include "engine/text/Culture.h"
#include "engine/text/FormatError.h"
#include "engine/text/LocalZone.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

constexpr int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t DaysTo1970 = 719'162; // from 0001-01-01
// The length of years 1 to 9999 in milliseconds: 3,652,059 days of 86,400,000 each. RoundedMillis
// uses it as its bound.
constexpr int64_t MaxMillis = 315'537'897'600'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    // An era is 400 years, or 146,097 days. Subtracting 399 first makes the division round down
    // for negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day within the March-based year. The 153 days of each five-month group, spread by the
    // integer division, reproduce the 31 and 30 day pattern without a table.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969, so era is 4, yoe 369, doy 306 and doe 135,080; 4 *
    // 146,097 + 135,080 - 719,468 is 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(int64_t z) {
    // The inverse of DaysFromCivil: the same shift puts day 0 at the start of a March-based era.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Removes the leap days from the day count before dividing by 365. For doe 135,080 that is
    // (135,080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 0 to 9 are March to December, and 10 and 11 are January and
    // February of the next calendar year, which the year below makes up for.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int64_t DateToTicks(int y, int m, int d) {
    // 0001-01-01 is day -719,162 relative to 1970, so the sum is 0 and tick 0 is the first moment
    // of the calendar.
    return (DaysFromCivil(y, m, d) + DaysTo1970) * TicksPerDay;
}

bool ValidDate(int y, int m, int d) {
    // The month is tested before DaysInMonth is called, because that throws on a bad month. The -1
    // of an unset part fails here as well.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DateTime::DaysInMonth(y, m);
}

void CheckTicks(int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) throw std::out_of_range("DateTime: value out of range");
}

int RepeatCount(std::string_view f, size_t i) {
    // Length of the run of equal characters at i: 4 for "yyyy-MM" at 0. Formatter and parser
    // advance by it.
    size_t j = i;
    while (j < f.size() && f[j] == f[i])
        ++j;
    return static_cast<int>(j - i);
}

void AppendPadded(std::string& out, int64_t v, int width) {
    char tmp[24];
    int len = 0;
    bool negative = v < 0;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit in
    // int64_t.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        tmp[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (negative) out += '-';
    // Width is a minimum that leaves out the sign: -5 at width 2 gives "-05", and 2022 at width 2
    // stays "2022".
    for (int i = len; i < width; ++i)
        out += '0';
    while (len > 0)
        out += tmp[--len];
}

[[noreturn]] void BadFormat(std::string_view format) {
    throw FormatError("invalid date format '" + std::string(format) + "'");
}

int64_t OffsetOf(const DateTime& d) {
    // LocalOffset gives the zone's offset even for a UTC value, so zero has to be returned here
    // for it.
    if (d.kind() == DateTime::Kind::Utc) return 0;
    return d.LocalOffset().Ticks();
}

void AppendOffset(std::string& out, int64_t offsetTicks, int len) {
    out += offsetTicks < 0 ? '-' : '+';
    // Split from the magnitude, with the sign already written. An offset of -3:30 is 210 minutes
    // and prints "-3", "-03" or "-03:30" for len 1, 2 and 3 or more.
    int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    if (len == 1) {
        AppendPadded(out, minutes / 60, 1);
    } else {
        AppendPadded(out, minutes / 60, 2);
        if (len >= 3) {
            out += ':';
            AppendPadded(out, minutes % 60, 2);
        }
    }
}

// Expands a one-letter standard form to its pattern; may change the value (U) and the culture.
std::string_view StandardPattern(char f, const Culture& c, DateTime& value, const Culture*& use,
                                 std::string& scratch) {
    // The returned view may point into the culture or into scratch, so both must outlive it.
    switch (f) {
    case 'd':
        return c.shortDatePattern;
    case 'D':
        return c.longDatePattern;
    case 'f':
        scratch = c.longDatePattern + " " + c.shortTimePattern;
        return scratch;
    case 'F':
        scratch = c.longDatePattern + " " + c.longTimePattern;
        return scratch;
    case 'g':
        scratch = c.shortDatePattern + " " + c.shortTimePattern;
        return scratch;
    case 'G':
        scratch = c.shortDatePattern + " " + c.longTimePattern;
        return scratch;
    case 'm':
    case 'M':
        return c.monthDayPattern;
    case 'o':
    case 'O':
        // Fixed interchange forms use the invariant culture, so month and day names do not vary
        // with the caller's, and their separators are quoted.
        use = &Culture::Invariant();
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
        use = &Culture::Invariant();
        // GMT is literal text here, as Z is in the u form: neither converts the value. U is the
        // form that does.
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        use = &Culture::Invariant();
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return c.shortTimePattern;
    case 'T':
        return c.longTimePattern;
    case 'u':
        use = &Culture::Invariant();
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
        value = value.ToUniversalTime();
        scratch = c.longDatePattern + " " + c.longTimePattern;
        return scratch;
    case 'y':
    case 'Y':
        return c.yearMonthPattern;
    default:
        // An empty view marks an unknown letter; ToString throws on it and ParseExact returns
        // nullopt.
        return {};
    }
}

void FormatCustom(std::string& out, const DateTime& d, std::string_view f, const Culture& c) {
    const int64_t ticks = d.Ticks();
    // Ticks are never negative, so plain division and remainder split them cleanly into a day and
    // a time of day.
    const Civil date = CivilFromDays(ticks / TicksPerDay - DaysTo1970);
    const int64_t tod = ticks % TicksPerDay;
    const int hour = static_cast<int>(tod / TimeSpan::TicksPerHour);
    size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i];
        int len = 1;
        // Each case sets len to the number of pattern characters it used. Separators and literals
        // keep 1, so they are handled one at a time.
        switch (ch) {
        case 'g':
            len = RepeatCount(f, i);
            out += c.name().empty() ? "A.D." : "d.C.";
            break;
        case 'h': {
            len = RepeatCount(f, i);
            // Midnight and noon both give 0, which is written as 12; 13 gives 1. Runs longer than
            // two still print two digits.
            int h = hour % 12;
            AppendPadded(out, h == 0 ? 12 : h, len > 2 ? 2 : len);
            break;
        }
        case 'H':
            len = RepeatCount(f, i);
            AppendPadded(out, hour, len > 2 ? 2 : len);
            break;
        case 'm':
            len = RepeatCount(f, i);
            AppendPadded(out, tod / TimeSpan::TicksPerMinute % 60, len > 2 ? 2 : len);
            break;
        case 's':
            len = RepeatCount(f, i);
            AppendPadded(out, tod / TimeSpan::TicksPerSecond % 60, len > 2 ? 2 : len);
            break;
        case 'f':
        case 'F': {
            len = RepeatCount(f, i);
            if (len > 7) BadFormat(f);
            // The fraction is a seven-digit tick count. Dropping digits truncates instead of
            // rounding: 1,239,999 under "fff" prints 123.
            int64_t frac = tod % TimeSpan::TicksPerSecond;
            for (int k = len; k < 7; ++k)
                frac /= 10;
            if (ch == 'f') {
                AppendPadded(out, frac, len);
            } else {
                int digits = len;
                // F drops trailing zeros: 500 under "FFF" prints "5" and 050 prints "05". If
                // nothing is left, the point written just before goes too, so "ss.FFF" on second 7
                // prints "07".
                while (digits > 0 && frac % 10 == 0) {
                    frac /= 10;
                    --digits;
                }
                if (digits > 0)
                    AppendPadded(out, frac, digits);
                else if (!out.empty() && out.back() == '.')
                    out.pop_back();
            }
            break;
        }
        case 't': {
            len = RepeatCount(f, i);
            const std::string& designator = hour < 12 ? c.amDesignator : c.pmDesignator;
            if (len == 1) {
                // A single t writes the first byte of the designator, which is a whole letter for
                // the ASCII designators AM and PM.
                if (!designator.empty()) out += designator[0];
            } else {
                out += designator;
            }
            break;
        }
        case 'd':
            len = RepeatCount(f, i);
            if (len <= 2)
                AppendPadded(out, date.day, len);
            else if (len == 3)
                out += c.abbreviatedDayNames[static_cast<size_t>(d.DayOfWeek())];
            else
                out += c.dayNames[static_cast<size_t>(d.DayOfWeek())];
            break;
        case 'M':
            len = RepeatCount(f, i);
            if (len <= 2)
                AppendPadded(out, date.month, len);
            else if (len == 3)
                out += c.abbreviatedMonthNames[static_cast<size_t>(date.month - 1)];
            else
                out += c.monthNames[static_cast<size_t>(date.month - 1)];
            break;
        case 'y':
            len = RepeatCount(f, i);
            // One or two letters give the year within its century, so 2005 prints "5" or "05".
            // From three on the count is a minimum width, and "yyyyy" prints "02005".
            if (len <= 2)
                AppendPadded(out, date.year % 100, len);
            else
                AppendPadded(out, date.year, len);
            break;
        case 'z':
            len = RepeatCount(f, i);
            // An unspecified value is treated as local time here, whereas K writes nothing for it.
            AppendOffset(out, OffsetOf(d), len);
            break;
        case 'K':
            if (d.kind() == DateTime::Kind::Utc)
                out += 'Z';
            else if (d.kind() == DateTime::Kind::Local)
                AppendOffset(out, OffsetOf(d), 3);
            break;
        case ':':
            out += c.timeSeparator;
            break;
        case '/':
            out += c.dateSeparator;
            break;
        case '\'':
        case '"': {
            size_t k = i + 1;
            bool closed = false;
            while (k < f.size()) {
                if (f[k] == ch) {
                    closed = true;
                    break;
                }
                // Inside quotes a backslash makes the next character literal, so a quote can be
                // written there.
                if (f[k] == '\\' && k + 1 < f.size()) ++k;
                out += f[k++];
            }
            if (!closed) BadFormat(f);
            // Counts both quote marks: for "' de '" at i = 0 the closing quote is at k = 5, so 6
            // characters are skipped.
            len = static_cast<int>(k - i + 1);
            break;
        }
        case '%':
            // "%d" is the custom pattern "d", not the standard form.
            if (i + 1 >= f.size() || f[i + 1] == '%') BadFormat(f);
            // With len at 1 the percent sign alone is skipped, and the letter after it is expanded
            // on the next round.
            break;
        case '\\':
            if (i + 1 >= f.size()) BadFormat(f);
            out += f[i + 1];
            len = 2;
            break;
        default:
            out += ch;
            break;
        }
        i += static_cast<size_t>(len);
    }
}

// ---- parsing ----

struct Cursor {
    // A position in a text that is cheap to copy. Parsers try something on a copy and assign it
    // back on success, which is how they backtrack.
    std::string_view s;
    size_t pos = 0;

    bool End() const { return pos >= s.size(); }
    char Peek() const { return pos < s.size() ? s[pos] : '\0'; }
    bool Eat(char ch) {
        if (Peek() != ch) return false;
        ++pos;
        return true;
    }
    bool Eat(std::string_view text) {
        // Empty text counts as no match, so callers for whom an empty literal is fine test for
        // that first.
        if (text.empty() || s.substr(pos, text.size()) != text) return false;
        pos += text.size();
        return true;
    }
    // Reads minDigits..maxDigits decimal digits.
    bool Digits(int minDigits, int maxDigits, int& out, int* count = nullptr) {
        int n = 0;
        int v = 0;
        while (n < maxDigits && pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            v = v * 10 + (s[pos++] - '0');
            ++n;
        }
        // On failure out and count stay untouched, but digits already read remain consumed; to try
        // another reading, start from a copy of the cursor.
        if (n < minDigits) return false;
        out = v;
        if (count) *count = n;
        return true;
    }
    void SkipWhite() {
        while (pos < s.size() && (s[pos] == ' ' || (s[pos] >= '\t' && s[pos] <= '\r')))
            ++pos;
    }
};

char Lower(char ch) {
    // Folds ASCII letters only. Other bytes must match exactly, so an accented letter in a month
    // name has to be written in the same case as in the table.
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EatNoCase(Cursor& c, std::string_view word) {
    if (word.empty() || c.s.size() - c.pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(c.s[c.pos + i]) != Lower(word[i])) return false;
    c.pos += word.size();
    return true;
}

// Longest matching name of a list (so "março" is not read as "mar"); -1 if none.
template <size_t N> int EatName(Cursor& c, const std::array<std::string, N>& names) {
    int best = -1;
    size_t bestLen = 0;
    for (size_t i = 0; i < N; ++i) {
        // Each name is tried from the same starting point; the real cursor moves once, after the
        // longest match is known.
        Cursor probe = c;
        if (names[i].size() > bestLen && EatNoCase(probe, names[i])) {
            best = static_cast<int>(i);
            bestLen = names[i].size();
        }
    }
    if (best >= 0) c.pos += bestLen;
    return best;
}

int FourDigitYear(int yy) {
    // Two-digit years cover 1930 to 2029: 29 becomes 2029 and 30 becomes 1930.
    return yy + (yy > 29 ? 1900 : 2000);
}

// [+-]hh[:mm] / [+-]hhmm, or Z. Offset in minutes.
bool ParseOffset(Cursor& c, int& minutes, bool allowZ) {
    if (allowZ && (c.Eat('Z') || c.Eat('z'))) {
        minutes = 0;
        return true;
    }
    char sign = c.Peek();
    if (sign != '+' && sign != '-') return false;
    ++c.pos;
    int h = 0, m = 0;
    if (!c.Digits(2, 2, h)) return false;
    if (c.Eat(':')) {
        if (!c.Digits(2, 2, m)) return false;
    } else {
        c.Digits(2, 2, m);
    }
    if (h > 14 || m > 59) return false;
    // "-03:30" gives (3 * 60 + 30) * -1 = -210. Hours go up to 14 in either direction.
    minutes = (h * 60 + m) * (sign == '-' ? -1 : 1);
    return true;
}

struct Parts {
    // -1 marks a date part that was not written. ParseExact fills such gaps, and elsewhere
    // ValidDate turns them down. Time parts default to midnight.
    int year = -1, month = -1, day = -1;
    int hour = 0, minute = 0, second = 0;
    int64_t fraction = 0; // ticks
    bool hasOffset = false;
    int offsetMinutes = 0;
};

// The clock value as written, in ticks.
std::optional<int64_t> WrittenTicks(const Parts& p) {
    if (!ValidDate(p.year, p.month, p.day)) return std::nullopt;
    // The parsers limit digit counts but not values, so something like 25:61 is caught here.
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return std::nullopt;
    // A fraction rounded up to a whole second can carry past the last day.
    const int64_t ticks = DateToTicks(p.year, p.month, p.day) + p.hour * TimeSpan::TicksPerHour +
                          p.minute * TimeSpan::TicksPerMinute + p.second * TimeSpan::TicksPerSecond +
                          p.fraction;
    if (ticks > DateTime::MaxTicks) return std::nullopt;
    return ticks;
}

std::optional<DateTime> Build(Parts p, DateTimeStyles styles) {
    // Assuming UTC is the same as having read an offset of zero, so the value takes the offset
    // path below.
    if (!p.hasOffset && HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
        p.hasOffset = true;
        p.offsetMinutes = 0;
    }
    const auto written = WrittenTicks(p);
    if (!written) return std::nullopt;
    const bool toUniversal = HasStyle(styles, DateTimeStyles::AdjustToUniversal);
    if (!p.hasOffset) {
        const bool local = HasStyle(styles, DateTimeStyles::AssumeLocal);
        // Without an offset the clock reading is kept as it stands, and the styles merely decide
        // its kind.
        DateTime result(*written, local ? DateTime::Kind::Local : DateTime::Kind::Unspecified);
        // An unspecified value stays as written, like .NET.
        if (toUniversal)
            return local ? result.ToUniversalTime() : DateTime::SpecifyKind(result, DateTime::Kind::Utc);
        return result;
    }
    // The offset is subtracted to reach UTC: 12:00 at -03:00 is 15:00 UTC. Near either end of the
    // calendar this can leave the range.
    const int64_t utc = *written - p.offsetMinutes * TimeSpan::TicksPerMinute;
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    // Straight to UTC when asked: a detour through local time would lose an hour the zone repeats.
    if (toUniversal) return DateTime(utc, DateTime::Kind::Utc);
    // Checked here because ToLocalTime would stop at the calendar's end, turning an
    // unrepresentable time into a different one without failing.
    const int64_t local = utc + localzone::OffsetAtUtc(utc);
    if (local < 0 || local > DateTime::MaxTicks) return std::nullopt;
    return DateTime(utc, DateTime::Kind::Utc).ToLocalTime();
}

// Fraction digits after a point. Past seven digits they round to the tick the way the runtime does it:
// summed as a double, then rounded half to even (up to seven that sum is exact to the tick).
bool ParseFraction(Cursor& c, int64_t& ticks) {
    const size_t start = c.pos;
    int64_t v = 0;
    while (c.Peek() >= '0' && c.Peek() <= '9') {
        // Digits past the seventh are consumed but not added, which also keeps v from overflowing
        // on a long fraction.
        if (c.pos - start < 7) v = v * 10 + (c.Peek() - '0');
        ++c.pos;
    }
    const size_t n = c.pos - start;
    if (n == 0) return false;
    // Up to seven digits are scaled to ticks exactly: ".5" becomes 5 * 1,000,000 = 5,000,000.
    if (n <= 7) {
        for (size_t k = n; k < 7; ++k)
            v *= 10;
        ticks = v;
        return true;
    }
    double fraction = 0;
    double unit = 0.1;
    for (size_t i = start; i < c.pos; ++i) {
        fraction += (c.s[i] - '0') * unit;
        unit *= 0.1;
    }
    // ".12345678" is 1,234,567.8 ticks and rounds to 1,234,568. ".99999999" rounds to 10,000,000,
    // a full second, which WrittenTicks carries over by plain addition.
    ticks = static_cast<int64_t>(std::nearbyint(fraction * static_cast<double>(TimeSpan::TicksPerSecond)));
    return true;
}

// H:m[:s[.fffffff]] [AM|PM]. The fraction takes a point in every culture (a comma is refused).
bool ParseClock(Cursor& c, Parts& p, const Culture& culture) {
    if (!c.Digits(1, 2, p.hour)) return false;
    if (!c.Eat(':')) return false;
    if (!c.Digits(1, 2, p.minute)) return false;
    if (c.Eat(':')) {
        if (!c.Digits(1, 2, p.second)) return false;
        if (c.Eat('.')) {
            if (!ParseFraction(c, p.fraction)) return false;
        }
    }
    // White space is skipped on a copy, so if no designator follows the cursor stays right after
    // the clock and the caller can look for an offset.
    Cursor probe = c;
    probe.SkipWhite();
    for (int pm = 0; pm < 2; ++pm) {
        // The invariant designators are accepted alongside the culture's own, so AM and PM work
        // everywhere.
        for (const Culture* k : {&culture, &Culture::Invariant()}) {
            const std::string& d = pm ? k->pmDesignator : k->amDesignator;
            Cursor q = probe;
            if (EatNoCase(q, d)) {
                if (p.hour < 1 || p.hour > 12) return false;
                // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. An hour outside 1 to 12
                // next to a designator was refused above.
                p.hour = p.hour % 12 + (pm ? 12 : 0);
                c = q;
                return true;
            }
        }
    }
    return true;
}

// yyyy-M-d[(T| )H:m[:s[.f]]][Z|±hh:mm]
bool ParseIso(Cursor c, Parts& p) {
    // The cursor is a copy, so a failed attempt leaves the caller's position alone, but p may be
    // partly filled. Success means the shape matched; ranges are left to Build.
    int n = 0;
    if (!c.Digits(4, 4, p.year, &n)) return false;
    if (!c.Eat('-')) return false;
    if (!c.Digits(1, 2, p.month) || !c.Eat('-') || !c.Digits(1, 2, p.day)) return false;
    if (c.End()) return true;
    if (!c.Eat('T') && !c.Eat(' ')) return false;
    c.SkipWhite();
    if (!c.Digits(1, 2, p.hour) || !c.Eat(':') || !c.Digits(1, 2, p.minute)) return false;
    if (c.Eat(':')) {
        if (!c.Digits(1, 2, p.second)) return false;
        if (c.Eat('.')) {
            if (!ParseFraction(c, p.fraction)) return false;
        }
    }
    // White space may stand before the zone, as in "2022-03-09 10:00 GMT".
    c.SkipWhite();
    if (c.End()) return true;
    if (EatNoCase(c, "GMT") || EatNoCase(c, "UTC")) {
        p.hasOffset = true;
        p.offsetMinutes = 0;
        return c.End();
    }
    if (!ParseOffset(c, p.offsetMinutes, true)) return false;
    p.hasOffset = true;
    return c.End();
}

// ddd, dd MMM yyyy HH:mm:ss [GMT]; without the zone the clock value is unspecified.
bool ParseRfc1123(Cursor c, Parts& p) {
    // The names in this format are English whatever the caller's culture is.
    const Culture& inv = Culture::Invariant();
    if (EatName(c, inv.abbreviatedDayNames) < 0 || !c.Eat(',')) return false;
    c.SkipWhite();
    if (!c.Digits(1, 2, p.day)) return false;
    c.SkipWhite();
    int month = EatName(c, inv.abbreviatedMonthNames);
    if (month < 0) return false;
    p.month = month + 1;
    c.SkipWhite();
    if (!c.Digits(4, 4, p.year)) return false;
    c.SkipWhite();
    if (!c.Digits(2, 2, p.hour) || !c.Eat(':') || !c.Digits(2, 2, p.minute) || !c.Eat(':') ||
        !c.Digits(2, 2, p.second))
        return false;
    c.SkipWhite();
    if (c.End()) return true;
    if (!EatNoCase(c, "GMT") && !EatNoCase(c, "UTC") && !c.Eat('Z')) return false;
    // A zone name or Z means an offset of zero, the value offsetMinutes already has.
    p.hasOffset = true;
    return c.End();
}

// The culture's numeric short date (day first in pt-BR, month first in the invariant culture; a
// four-digit first number is a year), then an optional clock time.
bool ParseCultureDate(Cursor c, Parts& p, const Culture& culture) {
    int a = 0, b = 0, y = 0, na = 0, ny = 0;
    if (!c.Digits(1, 4, a, &na)) return false;
    // The separator found first must be repeated, so "9/3-2022" is refused.
    char sep = c.Peek();
    if (sep != '/' && sep != '-' && sep != '.') return false;
    ++c.pos;
    if (!c.Digits(1, 2, b) || !c.Eat(sep) || !c.Digits(1, 4, y, &ny)) return false;
    // A four-digit first number fixes the order year, month, day, so y holds the day and may have
    // two digits at most.
    if (na == 4) {
        if (ny > 2) return false;
        p.year = a;
        p.month = b;
        p.day = y;
    } else {
        if (na > 2 || ny == 3) return false; // "1/2/3" is 2003
        p.year = ny <= 2 ? FourDigitYear(y) : y;
        // "9/3/2022" is 9 March under "dd/MM/yyyy" and 3 September under "MM/dd/yyyy".
        bool dayFirst = culture.shortDatePattern.find('d') < culture.shortDatePattern.find('M');
        p.day = dayFirst ? a : b;
        p.month = dayFirst ? b : a;
    }
    if (c.End()) return true;
    if (!c.Eat(' ') && !c.Eat('T')) return false;
    c.SkipWhite();
    if (!ParseClock(c, p, culture)) return false;
    c.SkipWhite();
    if (c.End()) return true;
    if (!ParseOffset(c, p.offsetMinutes, true)) return false;
    p.hasOffset = true;
    return c.End();
}

bool ParseTimeOnly(Cursor c, Parts& p, const Culture& culture) {
    if (!ParseClock(c, p, culture)) return false;
    c.SkipWhite();
    if (!c.End()) return false;
    // The clock is consulted after the whole text has matched. The day is the local one, since Now
    // converts from UTC.
    DateTime today = DateTime::Now();
    p.year = today.Year();
    p.month = today.Month();
    p.day = today.Day();
    return true;
}

} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, Kind kind)
    : _kind(kind) {
    // The date is checked before the ticks are computed, because DateToTicks would turn an
    // impossible day into some other date.
    if (!ValidDate(year, month, day)) throw std::out_of_range("DateTime: invalid date");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("DateTime: invalid time of day");
    _ticks = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime::DateTime(int64_t ticks, Kind kind) : _ticks(ticks), _kind(kind) {
    CheckTicks(ticks);
}

DateTime DateTime::UtcNow() {
    const int64_t ms = WallClock::NowUtc().time_since_epoch().count();
    // The clock's count is taken as milliseconds, so the result has no finer part.
    return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, Kind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}
DateTime DateTime::Today() {
    return Now().Date();
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
    // The limits are 0001-01-01 and the last millisecond of 9999. Testing before the
    // multiplication also keeps the product from overflowing.
    if (ms < -62'135'596'800'000 || ms > 253'402'300'799'999)
        throw std::out_of_range("DateTime: value out of range");
    return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, Kind::Utc);
}

DateTime DateTime::UnixEpoch() {
    return DateTime(UnixEpochTicks, Kind::Utc);
}

bool DateTime::IsLeapYear(int year) {
    // 2000 is a leap year and 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw std::out_of_range("DateTime: invalid month");
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DateTime::Year() const {
    // Each date getter works out the whole date again, so code that needs several parts does
    // better with one CivilFromDays call, as AddMonths does.
    return CivilFromDays(_ticks / TicksPerDay - DaysTo1970).year;
}
int DateTime::Month() const {
    return CivilFromDays(_ticks / TicksPerDay - DaysTo1970).month;
}
int DateTime::Day() const {
    return CivilFromDays(_ticks / TicksPerDay - DaysTo1970).day;
}
int DateTime::Hour() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000);
}
int DateTime::DayOfWeek() const {
    // 0 is Sunday, matching the name tables. 0001-01-01 was a Monday, hence the 1; for 1970-01-01,
    // (719,162 + 1) % 7 is 4, Thursday.
    return static_cast<int>((_ticks / TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const int y = Year();
    // Days since 1 January of the same year, plus 1 so that 1 January itself is day 1.
    return static_cast<int>(_ticks / TicksPerDay - (DaysFromCivil(y, 1, 1) + DaysTo1970)) + 1;
}

DateTime DateTime::Date() const {
    // Kind and daylight flag are carried over, so the result still refers to the same kind of
    // clock.
    return DateTime(_ticks - _ticks % TicksPerDay, _kind, _daylight);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(_ticks % TicksPerDay);
}

int64_t DateTime::ToUnixMilliseconds() const {
    const int64_t utc = ToUniversalTime()._ticks - UnixEpochTicks;
    // Rounds down on both sides of the epoch: one tick before it gives -1, where plain division
    // would give 0.
    return utc >= 0 ? utc / TimeSpan::TicksPerMillisecond
                    : -((-utc + TimeSpan::TicksPerMillisecond - 1) / TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::ToLocalTime() const {
    // A value that is not local is read as UTC here, unspecified ones included. ToUniversalTime
    // reads an unspecified value as local, so the two are not inverses for that kind.
    if (_kind == Kind::Local) return *this;
    int64_t local = _ticks + localzone::OffsetAtUtc(_ticks);
    // Like .NET, a conversion past the calendar's ends stops at them.
    bool daylight = false;
    if (local < 0)
        local = 0;
    else if (local > MaxTicks)
        local = MaxTicks;
    else
        daylight = localzone::IsAmbiguousDaylight(_ticks);
    // When clocks go back, two instants share one local reading. The flag remembers which was
    // meant, so ToUniversalTime can return to the same instant.
    return DateTime(local, Kind::Local, daylight);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == Kind::Utc) return *this;
    int64_t utc = _ticks - localzone::OffsetAtLocal(_ticks, _daylight);
    // Stops at the ends of the calendar, as ToLocalTime does, instead of throwing.
    if (utc < 0) utc = 0;
    if (utc > MaxTicks) utc = MaxTicks;
    return DateTime(utc, Kind::Utc);
}

TimeSpan DateTime::LocalOffset() const {
    // A UTC value is looked up by its instant, the others by their wall reading plus the daylight
    // flag.
    if (_kind == Kind::Utc) return TimeSpan(localzone::OffsetAtUtc(_ticks));
    return TimeSpan(localzone::OffsetAtLocal(_ticks, _daylight));
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t r;
    // The built-in detects a sum that overflows int64_t, and the range test catches what still
    // fits but leaves the calendar. The other Add methods, apart from months and years, end here.
    if (__builtin_add_overflow(_ticks, ticks, &r) || r < 0 || r > MaxTicks)
        throw std::out_of_range("DateTime: result out of range");
    return DateTime(r, _kind, _daylight);
}

namespace {
int64_t RoundedMillis(double value, double scale) {
    if (std::isnan(value)) throw std::out_of_range("DateTime: value is not a number");
    // Rounds to whole milliseconds with halves away from zero: 1.4 gives 1 and -1.5 gives -2.
    // Spans that need finer steps go through AddTicks.
    double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // Must come before the cast, which is undefined for a double outside int64_t. Infinity is
    // refused here too, and the bound lets the callers' multiplication to ticks fit.
    if (!(millis > -static_cast<double>(MaxMillis) && millis < static_cast<double>(MaxMillis)))
        throw std::out_of_range("DateTime: result out of range");
    return static_cast<int64_t>(millis);
}
} // namespace

DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(RoundedMillis(value, 1) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddTicks(RoundedMillis(value, 1000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddTicks(RoundedMillis(value, 60'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
    return AddTicks(RoundedMillis(value, 3'600'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddDays(double value) const {
    // AddDays(1.5) is 129,600,000 milliseconds. A day here is a fixed 24 hours, whatever the local
    // zone does.
    return AddTicks(RoundedMillis(value, 86'400'000) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMonths(int months) const {
    if (months < -120'000 || months > 120'000) throw std::out_of_range("DateTime: months out of range");
    const Civil c = CivilFromDays(_ticks / TicksPerDay - DaysTo1970);
    // Months are counted from zero in one number. 2022-01-31 plus 1 gives 24,265, which is year
    // 2022 remainder 1, so February.
    int64_t total = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    int y = static_cast<int>(total / 12);
    int m = static_cast<int>(total % 12) + 1;
    // Also catches negative totals, whose remainder would make a bad month, before DaysInMonth
    // sees it.
    if (y < 1 || y > 9999) throw std::out_of_range("DateTime: result out of range");
    // A day the target month lacks becomes its last day, so 31 January plus one month is 28 or 29
    // February.
    int d = std::min(c.day, DaysInMonth(y, m));
    return DateTime(DateToTicks(y, m, d) + _ticks % TicksPerDay, _kind, _daylight);
}

DateTime DateTime::AddYears(int years) const {
    // Matches the limit in AddMonths, since 10,000 * 12 is 120,000, and keeps the product from
    // overflowing. 29 February moves to the 28th in a common year.
    if (years < -10'000 || years > 10'000) throw std::out_of_range("DateTime: years out of range");
    return AddMonths(years * 12);
}

DateTime DateTime::operator-(const TimeSpan& span) const {
    // The smallest value has no positive counterpart in int64_t, so it cannot be negated.
    if (span.Ticks() == INT64_MIN) throw std::out_of_range("DateTime: result out of range");
    return AddTicks(-span.Ticks());
}

std::string DateTime::ToString(std::string_view format) const {
    return ToString(format, Culture::Current());
}

std::string DateTime::ToString(std::string_view format, const Culture& culture) const {
    std::string out;
    DateTime value = *this;
    const Culture* use = &culture;
    std::string scratch;
    std::string_view pattern = format;
    if (format.empty() || format == "G") {
        // The default text, the most common one: written in two pieces, no pattern to build.
        out.reserve(24);
        // Yields the same text as the G case of StandardPattern, which joins these two patterns
        // with a space.
        FormatCustom(out, value, culture.shortDatePattern, culture);
        out += ' ';
        FormatCustom(out, value, culture.longTimePattern, culture);
        return out;
    }
    // A single character is read as a standard form; a custom pattern of one letter needs a
    // percent sign, as in "%d".
    if (format.size() == 1) {
        pattern = StandardPattern(format[0], culture, value, use, scratch);
        if (pattern.empty()) BadFormat(format);
    }
    out.reserve(pattern.size() + 8);
    // The copy and use matter here: StandardPattern may have converted the value to UTC or
    // switched to the invariant culture.
    FormatCustom(out, value, pattern, *use);
    return out;
}

namespace {

// The culture's long date, with or without the weekday ("9 de março de 2022"), and an optional time.
std::optional<DateTime> ParseLongDate(std::string_view text, const Culture& culture, DateTimeStyles styles) {
    std::string_view full = culture.longDatePattern;
    std::string_view bare = full;
    // Cuts the weekday and its punctuation, so "dddd, dd MMMM yyyy" leaves "dd MMMM yyyy".
    if (bare.rfind("dddd", 0) == 0) {
        bare.remove_prefix(4);
        while (!bare.empty() && (bare.front() == ',' || bare.front() == ' '))
            bare.remove_prefix(1);
    }
    for (std::string_view date : {full, bare}) {
        for (const std::string* time : {static_cast<const std::string*>(nullptr), &culture.longTimePattern,
                                        &culture.shortTimePattern}) {
            std::string pattern(date);
            if (time) pattern += " " + *time;
            // ParseExact needs the whole text to match, so a date followed by a time fails the
            // bare pattern and succeeds on a later one.
            if (auto parsed = DateTime::ParseExact(text, pattern, culture, styles)) return parsed;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    return Parse(text, Culture::Current());
}

std::optional<DateTime> DateTime::Parse(std::string_view text, const Culture& culture,
                                        DateTimeStyles styles) {
    Cursor c{text};
    c.SkipWhite();
    size_t end = text.size();
    // Trailing white space is cut off here because the parsers below accept a text only when they
    // reach its end.
    while (end > c.pos && (text[end - 1] == ' ' || (text[end - 1] >= '\t' && text[end - 1] <= '\r')))
        --end;
    c.s = text.substr(0, end);
    if (c.End()) return std::nullopt;
    Parts p;
    // The first parser whose shape matches decides. "2022-13-01" has the ISO shape, so it ends as
    // nullopt in Build and no other format is tried.
    if (ParseIso(c, p)) return Build(p, styles);
    // A failed attempt may have set some parts, which would leak into the next one.
    p = Parts{};
    if (ParseCultureDate(c, p, culture)) return Build(p, styles);
    p = Parts{};
    if (ParseRfc1123(c, p)) return Build(p, styles);
    p = Parts{};
    if (ParseTimeOnly(c, p, culture)) return Build(p, styles);
    // Leading white space was passed by moving pos, not by trimming c.s, so it has to be cut off
    // here.
    return ParseLongDate(c.s.substr(c.pos), culture, styles);
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern,
                                             const Culture& culture, DateTimeStyles styles) {
    const Culture* use = &culture;
    std::string scratch;
    DateTime ignored;
    std::string_view f = pattern;
    if (f.size() == 1) {
        // The U form converts its value argument, and here that change lands in a throwaway. The
        // pattern and the culture are what matter.
        f = StandardPattern(pattern[0], culture, ignored, use, scratch);
        if (f.empty()) return std::nullopt;
    }
    if (f.empty()) return std::nullopt;
    const Culture& cu = *use;
    Cursor c{text};
    Parts p;
    int hour12 = -1, pm = -1, dayOfWeek = -1;
    size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i];
        int len = RepeatCount(f, i);
        int v = 0;
        switch (ch) {
        case 'y': {
            int count = 0;
            // One y takes one or two digits, a longer run exactly as many as it has letters. Up to
            // two letters the century is then added.
            if (!c.Digits(len == 1 ? 1 : len, len == 1 ? 2 : len, v, &count)) return std::nullopt;
            p.year = len <= 2 ? FourDigitYear(v) : v;
            break;
        }
        case 'M':
            if (len <= 2) {
                // "M" takes one or two digits and "MM" exactly two; d and the clock letters follow
                // the same rule.
                if (!c.Digits(len, 2, v)) return std::nullopt;
                p.month = v;
            } else {
                int m = len == 3 ? EatName(c, cu.abbreviatedMonthNames) : EatName(c, cu.monthNames);
                if (m < 0) return std::nullopt;
                p.month = m + 1;
            }
            break;
        case 'd':
            if (len <= 2) {
                if (!c.Digits(len, 2, v)) return std::nullopt;
                p.day = v;
            } else {
                dayOfWeek = len == 3 ? EatName(c, cu.abbreviatedDayNames) : EatName(c, cu.dayNames);
                if (dayOfWeek < 0) return std::nullopt;
            }
            break;
        case 'H':
        case 'h':
        case 'm':
        case 's':
            if (len > 2 || !c.Digits(len, 2, v)) return std::nullopt;
            // A 12-hour value is set aside because its designator may come earlier or later in the
            // pattern; the two are combined after the loop.
            if (ch == 'H')
                p.hour = v;
            else if (ch == 'h')
                hour12 = v;
            else if (ch == 'm')
                p.minute = v;
            else
                p.second = v;
            break;
        case 'f':
        case 'F': {
            if (len > 7) return std::nullopt;
            int count = 0;
            int64_t frac = 0;
            while (count < len && c.Peek() >= '0' && c.Peek() <= '9') {
                frac = frac * 10 + (c.Peek() - '0');
                ++c.pos;
                ++count;
            }
            // f demands all its digits, while F accepts fewer or none.
            if (ch == 'f' && count != len) return std::nullopt;
            // Scales to ticks: "123" under "fff" becomes 1,230,000.
            for (int k = count; k < 7; ++k)
                frac *= 10;
            p.fraction = frac;
            break;
        }
        case 't': {
            const std::string& am = cu.amDesignator;
            const std::string& pmd = cu.pmDesignator;
            if (len == 1) {
                // The one-letter form compares the exact character, unlike the full designators,
                // which ignore case.
                if (!am.empty() && c.Eat(am[0]))
                    pm = 0;
                else if (!pmd.empty() && c.Eat(pmd[0]))
                    pm = 1;
                else
                    return std::nullopt;
            } else {
                if (EatNoCase(c, am))
                    pm = 0;
                else if (EatNoCase(c, pmd))
                    pm = 1;
                else
                    return std::nullopt;
            }
            break;
        }
        case 'z':
        case 'K': {
            // K may match nothing, just as it prints nothing for an unspecified value, so a
            // missing zone is no error.
            if (ch == 'K' && (c.End() || (c.Peek() != 'Z' && c.Peek() != '+' && c.Peek() != '-'))) break;
            if (!ParseOffset(c, p.offsetMinutes, ch == 'K')) return std::nullopt;
            p.hasOffset = true;
            break;
        }
        case ':':
            // Separators are matched one by one, so the length of the run is set back to 1 to keep
            // the next one in the pattern.
            len = 1;
            if (!c.Eat(cu.timeSeparator)) return std::nullopt;
            break;
        case '/':
            len = 1;
            if (!c.Eat(cu.dateSeparator)) return std::nullopt;
            break;
        case '\'':
        case '"': {
            size_t k = i + 1;
            std::string literal;
            while (k < f.size() && f[k] != ch) {
                if (f[k] == '\\' && k + 1 < f.size()) ++k;
                literal += f[k++];
            }
            if (k >= f.size()) return std::nullopt;
            // An empty pair of quotes matches nothing and must be tested first, as Eat refuses
            // empty text.
            if (!literal.empty() && !c.Eat(literal)) return std::nullopt;
            len = static_cast<int>(k - i + 1);
            break;
        }
        case '%':
            if (i + 1 >= f.size() || f[i + 1] == '%') return std::nullopt;
            len = 1;
            break;
        case '\\':
            if (i + 1 >= f.size() || !c.Eat(f[i + 1])) return std::nullopt;
            len = 2;
            break;
        case '.':
            len = 1;
            if (c.Eat('.')) break;
            // ".F..": an optional fraction, point included.
            if (i + 1 < f.size() && f[i + 1] == 'F') {
                // The text has no point, so the whole ".FFF" is skipped, which mirrors the point
                // the formatter drops.
                len += RepeatCount(f, i + 1);
                break;
            }
            return std::nullopt;
        default:
            len = 1;
            if (!c.Eat(ch)) return std::nullopt;
            break;
        }
        i += static_cast<size_t>(len);
    }
    if (!c.End()) return std::nullopt;
    if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12) return std::nullopt;
        // Without a designator the hour counts as morning, so 12 becomes 0.
        p.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    } else if (pm == 1 && p.hour < 12) {
        // A 24-hour pattern that also has a PM designator: 3 PM becomes 15, while 15 PM stays as
        // it is.
        p.hour += 12;
    }
    if (p.year < 0 || p.month < 0 || p.day < 0) {
        // Parts the pattern leaves out come from today, like .NET.
        DateTime today = DateTime::Now();
        // With no date at all the time belongs to today. Otherwise a missing month or day becomes
        // 1, so March 2022 alone is 2022-03-01, and a missing year is the current one.
        bool noDate = p.year < 0 && p.month < 0 && p.day < 0;
        if (p.year < 0) p.year = today.Year();
        if (p.month < 0) p.month = noDate ? today.Month() : 1;
        if (p.day < 0) p.day = noDate ? today.Day() : 1;
    }
    if (dayOfWeek >= 0 && ValidDate(p.year, p.month, p.day)) {
        // A written weekday must agree with the date.
        int64_t weekday = (DaysFromCivil(p.year, p.month, p.day) + 4) % 7;
        // Day 0, 1970-01-01, was a Thursday, index 4. Earlier dates can give a negative remainder:
        // 1969-12-25 is day -7, so -3, and adding 7 gives 4, Thursday again.
        if (weekday < 0) weekday += 7;
        if (weekday != dayOfWeek) return std::nullopt;
    }
    return Build(p, styles);
}

} // namespace engine
