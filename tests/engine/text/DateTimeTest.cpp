/*
 * Pins down date arithmetic, zone conversion, formatting and parsing by comparing clock values as
 * text. A DateTime carries a kind beside its clock value, and that kind decides which way a
 * conversion goes, so many tests check both. Local values are worked out for Sao Paulo at UTC-3
 * unless a test sets another zone. The wall clock belongs to the engine, which makes results that
 * depend on the current day repeatable.
 */
#include "engine/WallClock.h"
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class DateTimeText : public mirel::test::EngineTest {};

// Prints the clock value without its kind, so equal texts can still be different instants. The
// invariant culture keeps the separators fixed.
std::string Iso(const DateTime& d) {
    return d.ToString("yyyy-MM-dd HH:mm:ss.fff", Culture::Invariant());
}

TEST_F(DateTimeText, CalendarPartsAndArithmetic) {
    const DateTime d(2022, 3, 9, 1, 3, 23, 450);
    EXPECT_EQ(d.Year(), 2022);
    EXPECT_EQ(d.Month(), 3);
    EXPECT_EQ(d.Day(), 9);
    EXPECT_EQ(d.Hour(), 1);
    EXPECT_EQ(d.Minute(), 3);
    EXPECT_EQ(d.Second(), 23);
    EXPECT_EQ(d.Millisecond(), 450);
    // Days count from Sunday as 0.
    EXPECT_EQ(d.DayOfWeek(), 3); // Wednesday
    // 31 days of January, 28 of February and 9 of March make 68.
    EXPECT_EQ(d.DayOfYear(), 68);
    EXPECT_EQ(Iso(d.Date()), "2022-03-09 00:00:00.000");
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);
    EXPECT_EQ(DateTime().Ticks(), 0);

    EXPECT_EQ(Iso(d.AddSeconds(1.5)), "2022-03-09 01:03:24.950");
    EXPECT_EQ(Iso(d.AddSeconds(0.0004)), "2022-03-09 01:03:23.450"); // rounds to whole milliseconds
    EXPECT_EQ(Iso(d.AddMilliseconds(-450)), "2022-03-09 01:03:23.000");
    EXPECT_EQ(Iso(d.AddMinutes(60)), "2022-03-09 02:03:23.450");
    EXPECT_EQ(Iso(d.AddHours(-2)), "2022-03-08 23:03:23.450");
    EXPECT_EQ(Iso(DateTime(2021, 12, 31, 23, 0, 0).AddDays(1)), "2022-01-01 23:00:00.000");
    // When the target month is too short, the day is cut to its last one instead of running over
    // into the next month.
    EXPECT_EQ(Iso(DateTime(2024, 2, 29).AddYears(1)), "2025-02-28 00:00:00.000");
    EXPECT_EQ(Iso(DateTime(2022, 1, 31).AddMonths(1)), "2022-02-28 00:00:00.000");
    // 2024 is a leap year, so 29 February lies between the two dates.
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 28), TimeSpan::FromDays(2));
    EXPECT_EQ(d + TimeSpan::FromMinutes(1) - TimeSpan::FromMinutes(1), d);
    EXPECT_LT(d, d.AddMilliseconds(1));
    // Arithmetic keeps the kind; losing it would change what a later conversion does.
    EXPECT_EQ(d.AddHours(1).kind(), DateTime::Kind::Unspecified);
    EXPECT_EQ(DateTime::UtcNow().AddHours(1).kind(), DateTime::Kind::Utc);

    // Values outside the calendar throw. NaN and 1e300 must be caught before they are turned into
    // ticks, where they would not fit an integer.
    EXPECT_THROW(DateTime(2022, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2022, 1, 1, 24), std::out_of_range);
    EXPECT_THROW(DateTime(9999, 12, 31).AddDays(1), std::out_of_range);
    EXPECT_THROW(d.AddSeconds(std::nan("")), std::out_of_range);
    EXPECT_THROW(d.AddDays(1e300), std::out_of_range);
}

TEST_F(DateTimeText, UnixTimeAndClock) {
    EXPECT_EQ(Iso(DateTime::UnixEpoch()), "1970-01-01 00:00:00.000");
    const DateTime t = DateTime::FromUnixMilliseconds(1646787803123);
    EXPECT_EQ(t.kind(), DateTime::Kind::Utc);
    EXPECT_EQ(Iso(t), "2022-03-09 01:03:23.123");
    EXPECT_EQ(t.ToUnixMilliseconds(), 1646787803123);
    // Instants before 1970 are negative and must return unchanged.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToUnixMilliseconds(), -1);

    // The engine's wall clock starts at 2026-01-01T12:00:00Z in Sao Paulo (UTC-3) and runs in virtual time.
    EXPECT_EQ(Iso(DateTime::UtcNow()), "2026-01-01 12:00:00.000");
    EXPECT_EQ(Iso(DateTime::Now()), "2026-01-01 09:00:00.000");
    EXPECT_EQ(DateTime::Now().kind(), DateTime::Kind::Local);
    // RunFor advances the engine's clock, and UtcNow moves with it by the same two seconds.
    RunFor(2.0);
    EXPECT_EQ(Iso(DateTime::UtcNow()), "2026-01-01 12:00:02.000");
    // Today is midnight on the local calendar, not in UTC.
    EXPECT_EQ(Iso(DateTime::Today()), "2026-01-01 00:00:00.000");
}

TEST_F(DateTimeText, ZoneConversions) {
    const DateTime utc(2022, 3, 9, 12, 0, 0, 0, DateTime::Kind::Utc);
    EXPECT_EQ(Iso(utc.ToLocalTime()), "2022-03-09 09:00:00.000");
    EXPECT_EQ(utc.ToLocalTime().kind(), DateTime::Kind::Local);
    // Both conversions have to agree on the offset for the round trip to hold.
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
    const DateTime unspecified(2022, 3, 9, 12, 0, 0);
    EXPECT_EQ(Iso(unspecified.ToLocalTime()), "2022-03-09 09:00:00.000");     // read as UTC
    EXPECT_EQ(Iso(unspecified.ToUniversalTime()), "2022-03-09 15:00:00.000"); // read as local
    EXPECT_EQ(unspecified.LocalOffset(), TimeSpan::FromHours(-3));

    // A zone with summer time: skipped and repeated clock values at the changes.
    WallClock::SetZone("Europe/Berlin");
    // Berlin is at UTC+2 in July, so noon is 10:00 UTC.
    EXPECT_EQ(Iso(DateTime(2022, 7, 1, 12, 0, 0).ToUniversalTime()), "2022-07-01 10:00:00.000");
    // Clocks jumped from 02:00 to 03:00 that night, so 02:30 did not exist. It is read with the
    // winter offset of one hour, which gives 01:30 UTC.
    EXPECT_EQ(Iso(DateTime(2022, 3, 27, 2, 30, 0).ToUniversalTime()), "2022-03-27 01:30:00.000");
    // 02:30 came twice that night, at 00:30 and 01:30 UTC. An unspecified value means the second
    // pass, in standard time.
    EXPECT_EQ(Iso(DateTime(2022, 10, 30, 2, 30, 0).ToUniversalTime()), "2022-10-30 01:30:00.000");
    // Two instants an hour apart show the same clock value: 00:30 + 2 hours and 01:30 + 1 hour are
    // both 02:30.
    EXPECT_EQ(Iso(DateTime(2022, 10, 30, 0, 30, 0, 0, DateTime::Kind::Utc).ToLocalTime()),
              "2022-10-30 02:30:00.000");
    EXPECT_EQ(Iso(DateTime(2022, 10, 30, 1, 30, 0, 0, DateTime::Kind::Utc).ToLocalTime()),
              "2022-10-30 02:30:00.000");
    // Both passes of the repeated hour go back to their own instant, offset and Unix time.
    for (int hour : {0, 1}) {
        const DateTime instant(2022, 10, 30, hour, 30, 0, 0, DateTime::Kind::Utc);
        // The clock value alone cannot tell the passes apart, so a converted DateTime must
        // remember which one it came from, and keep that through AddMinutes as well.
        const DateTime local = instant.ToLocalTime();
        EXPECT_EQ(local.ToUniversalTime(), instant) << hour;
        EXPECT_EQ(local.AddMinutes(10).ToUniversalTime(), instant.AddMinutes(10)) << hour;
        EXPECT_EQ(local.ToUnixMilliseconds(), instant.ToUnixMilliseconds()) << hour;
        EXPECT_EQ(local.ToString("zzz", Culture::Invariant()), hour == 0 ? "+02:00" : "+01:00");
        // The "o" pattern ends a UTC value with Z, so the text itself names its instant. Going
        // through local time on the way must not move it by an hour.
        auto parsed = DateTime::Parse(instant.ToString("o"), Culture::Invariant());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->ToUniversalTime(), instant) << hour;
        // Asked for UTC, a text with a zone goes there directly.
        auto utc =
            DateTime::Parse(instant.ToString("o"), Culture::Invariant(), DateTimeStyles::AdjustToUniversal);
        ASSERT_TRUE(utc);
        EXPECT_EQ(utc->kind(), DateTime::Kind::Utc);
        EXPECT_EQ(*utc, instant) << hour;
        // This text carries no zone. AssumeUniversal supplies it, and AdjustToUniversal makes the
        // result stay in UTC.
        auto exact = DateTime::ParseExact(
            instant.ToString("dd-MM-yyyy HH:mm:ss", Culture::Invariant()), "dd-MM-yyyy HH:mm:ss",
            Culture::Invariant(), DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal);
        ASSERT_TRUE(exact);
        EXPECT_EQ(*exact, instant) << hour;
    }
    // A clock value written by hand in the repeated hour counts as standard time.
    EXPECT_EQ(
        DateTime(2022, 10, 30, 2, 30, 0, 0, DateTime::Kind::Local).ToString("zzz", Culture::Invariant()),
        "+01:00");
    // The four zone patterns differ in detail: full offset, two-digit hours, bare hours, and K,
    // which for a local value equals zzz.
    EXPECT_EQ(
        DateTime(2022, 7, 1, 0, 0, 0, 0, DateTime::Kind::Local).ToString("zzz|zz|z|K", Culture::Invariant()),
        "+02:00|+02|+2|+02:00");
    WallClock::SetZone("America/Sao_Paulo");
    EXPECT_EQ(Iso(DateTime(2022, 7, 1, 12, 0, 0).ToUniversalTime()), "2022-07-01 15:00:00.000");
    // Conversions past the calendar's ends stop there instead of failing.
    EXPECT_EQ(DateTime::MinValue().ToUniversalTime().Ticks() >= 0, true);
    // Three hours before tick 0 would lie outside the calendar, so the result stays at 0.
    EXPECT_EQ(DateTime(0, DateTime::Kind::Utc).ToLocalTime().Ticks(), 0);
}

TEST_F(DateTimeText, CustomAndStandardPatterns) {
    const DateTime d(2022, 3, 9, 13, 5, 7, 89);
    const Culture& br = Culture::PtBR();
    const Culture& inv = Culture::Invariant();
    struct Case {
        const char* format;
        const Culture* culture;
        const char* expected;
    };
    // A single letter names a whole standard pattern, so "d" is the short date, while "%d" asks
    // for the day number alone. F drops trailing zeros where f keeps them: .0890 becomes .089.
    // Quotes and backslashes mark literal text. The "r" case has English names even with the
    // Brazilian culture.
    const std::vector<Case> cases = {
        {"dddd, d 'de' MMMM 'de' yyyy", &br, "quarta-feira, 9 de mar\xC3\xA7o de 2022"},
        {"ddd dd/MM/yy", &br, "qua 09/03/22"},
        {"D", &br, "quarta-feira, 9 de mar\xC3\xA7o de 2022"},
        {"hh:mm tt", &inv, "01:05 PM"},
        {"h:m:s", &inv, "1:5:7"},
        {"H\\h mm", &br, "13h 05"},
        {"HH:mm:ss.fff", &inv, "13:05:07.089"},
        {"ss.FFFF", &inv, "07.089"},
        {"'['yyyy']'", &inv, "[2022]"},
        {"%d", &inv, "9"},
        {"M", &br, "9 de mar\xC3\xA7o"},
        {"d", &inv, "03/09/2022"},
        {"g", &br, "09/03/2022 13:05"},
        {"s", &br, "2022-03-09T13:05:07"},
        {"o", &br, "2022-03-09T13:05:07.0890000"},
        {"r", &br, "Wed, 09 Mar 2022 13:05:07 GMT"},
        {"MMMM yyyy", &inv, "March 2022"},
        {"yyyyy", &inv, "02022"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.ToString(c.format, *c.culture), c.expected) << c.format;
    // The zone mark follows the kind: Z for UTC, an offset for local, and nothing for the
    // unspecified value in the table above.
    EXPECT_EQ(DateTime(2022, 3, 9, 1, 3, 23, 0, DateTime::Kind::Utc).ToString("o"),
              "2022-03-09T01:03:23.0000000Z");
    EXPECT_EQ(DateTime(2022, 3, 9, 1, 3, 23, 0, DateTime::Kind::Local).ToString("%K"), "-03:00");
    // "u" writes a Z but leaves the clock value alone, while "U" converts first, so 12:00 local
    // becomes 15:00.
    EXPECT_EQ(DateTime(2022, 3, 9, 12, 0, 0, 0, DateTime::Kind::Local).ToString("u"), "2022-03-09 12:00:00Z");
    EXPECT_EQ(DateTime(2022, 3, 9, 12, 0, 0, 0, DateTime::Kind::Local).ToString("U", inv),
              "Wednesday, 09 March 2022 15:00:00");
    // An unknown single letter, an open quote, a lone percent sign, a trailing backslash and eight
    // f's are all refused by an exception.
    for (const char* bad : {"x", "'open", "%", "abc\\", "ffffffff"})
        EXPECT_THROW(d.ToString(bad), FormatError) << bad;
}

TEST_F(DateTimeText, GeneralParsing) {
    // The kind is compared only for texts that are accepted.
    struct Case {
        const char* text;
        const char* expected; // local clock value, or nullptr when rejected
        DateTime::Kind kind;
    };
    using K = DateTime::Kind;
    // A text with a zone is converted to local time: 01:03 UTC becomes 22:03 on the day before.
    // One without a zone keeps its clock value and stays unspecified. 9/3 is 9 March because the
    // Brazilian culture puts the day first, and a time alone takes the engine's current day. An
    // offset of 15 hours is out of range.
    const std::vector<Case> cases = {
        {"2022-03-09", "2022-03-09 00:00:00.000", K::Unspecified},
        {"  2022-03-09T01:03:23  ", "2022-03-09 01:03:23.000", K::Unspecified},
        {"2022-03-09T01:03:23.1234567Z", "2022-03-08 22:03:23.123", K::Local},
        {"2022-03-09T01:03:23.5", "2022-03-09 01:03:23.500", K::Unspecified},
        {"2022-03-09T01:03:23-0300", "2022-03-09 01:03:23.000", K::Local},
        {"2022-03-09T01:03:23-03", "2022-03-09 01:03:23.000", K::Local},
        {"2022-03-09T01:03Z", "2022-03-08 22:03:00.000", K::Local},
        {"2022-03-09 01:03:23 UTC", "2022-03-08 22:03:23.000", K::Local},
        {"Wed, 09 Mar 2022 01:03:23 GMT", "2022-03-08 22:03:23.000", K::Local},
        {"9/3/2022", "2022-03-09 00:00:00.000", K::Unspecified},
        {"09/03/22 13:05", "2022-03-09 13:05:00.000", K::Unspecified},
        {"09/03/2022 01:05:00 PM", "2022-03-09 13:05:00.000", K::Unspecified},
        {"2022/03/09", "2022-03-09 00:00:00.000", K::Unspecified},
        {"13:05", "2026-01-01 13:05:00.000", K::Unspecified},
        {"2022-02-30", nullptr, K::Unspecified},
        {"2022-13-01", nullptr, K::Unspecified},
        {"2022-03-09T25:00:00", nullptr, K::Unspecified},
        {"2022-03-09T01:03:23+15:00", nullptr, K::Unspecified},
        {"2022-03-09T01:03:23x", nullptr, K::Unspecified},
        {"0000-01-01", nullptr, K::Unspecified},
        {"garbage", nullptr, K::Unspecified},
        {"", nullptr, K::Unspecified},
        {"   ", nullptr, K::Unspecified},
        {"13/13/2022", nullptr, K::Unspecified},
    };
    for (const auto& c : cases) {
        auto parsed = DateTime::Parse(c.text, Culture::PtBR());
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(Iso(*parsed), c.expected) << c.text;
        EXPECT_EQ(parsed->kind(), c.kind) << c.text;
    }
}

TEST_F(DateTimeText, ExactParsing) {
    const Culture& br = Culture::PtBR();
    struct Case {
        const char* text;
        const char* pattern;
        const char* expected;
    };
    // Two-digit years split between 29 and 30: 29 means 2029 and 30 means 1930. "dd" insists on
    // two digits where "d" takes one, names match in either case, and a weekday must fit its date.
    // 12:05 AM is five past midnight, and "hh" refuses 13. For +02:00, 01:03 is 23:03 UTC the day
    // before, or 20:03 local.
    const std::vector<Case> cases = {
        {"09-03-2022 01:03:23", "dd-MM-yyyy HH:mm:ss", "2022-03-09 01:03:23.000"},
        {"09/03/2022", "dd/MM/yyyy", "2022-03-09 00:00:00.000"},
        {"9/3/2022", "d/M/yyyy", "2022-03-09 00:00:00.000"},
        {"30-01-01 00:00:00", "yy-MM-dd HH:mm:ss", "1930-01-01 00:00:00.000"},
        {"29-01-01 00:00:00", "yy-MM-dd HH:mm:ss", "2029-01-01 00:00:00.000"},
        {"09 mar\xC3\xA7o 2022", "dd MMMM yyyy", "2022-03-09 00:00:00.000"},
        {"qua, 09 MAR 2022", "ddd, dd MMM yyyy", "2022-03-09 00:00:00.000"},
        {"01:05 PM", "hh:mm tt", "2026-01-01 13:05:00.000"},
        {"12:05 AM", "hh:mm tt", "2026-01-01 00:05:00.000"},
        {"2022-03-09T01:03:23.120", "yyyy-MM-ddTHH:mm:ss.fff", "2022-03-09 01:03:23.120"},
        {"2022-03-09T01:03:23Z", "yyyy-MM-ddTHH:mm:ssK", "2022-03-08 22:03:23.000"},
        {"2022-03-09 01:03:23 +02:00", "yyyy-MM-dd HH:mm:ss zzz", "2022-03-08 20:03:23.000"},
        {"09/03/2022", "d", "2022-03-09 00:00:00.000"},
        {"9/03/2022", "dd/MM/yyyy", nullptr},
        {"31/02/2022", "dd/MM/yyyy", nullptr},
        {"09-03-2022", "dd/MM/yyyy", nullptr},
        {"ter, 09 mar 2022", "ddd, dd MMM yyyy", nullptr}, // 9 March 2022 was a Wednesday
        {"13:05 PM", "hh:mm tt", nullptr},
        {"09/03/2022", "dd/MM/yyyy'", nullptr},
        {"09/03/2022", "", nullptr},
        {"09/03/2022", "x", nullptr},
    };
    for (const auto& c : cases) {
        // A faulty pattern gives an empty result here, such as the open quote or the lone "x",
        // whereas ToString throws for it.
        auto parsed = DateTime::ParseExact(c.text, c.pattern, br);
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.text << " / " << c.pattern;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text << " / " << c.pattern;
        EXPECT_EQ(Iso(*parsed), c.expected) << c.text << " / " << c.pattern;
    }
}

TEST_F(DateTimeText, ZoneStylesForTextsWithoutZone) {
    const Culture& inv = Culture::Invariant();
    const char* text = "22-03-09 01:03:23";
    const char* pattern = "yy-MM-dd HH:mm:ss";
    // The text is taken as 01:03 UTC and then converted, so it arrives as 22:03 local time on the
    // previous day.
    auto asUtc = DateTime::ParseExact(text, pattern, inv, DateTimeStyles::AssumeUniversal);
    ASSERT_TRUE(asUtc);
    EXPECT_EQ(Iso(*asUtc), "2022-03-08 22:03:23.000");
    EXPECT_EQ(asUtc->kind(), DateTime::Kind::Local);
    // With the second style the conversion is left out: same clock value, but of kind UTC.
    auto keptUtc = DateTime::ParseExact(text, pattern, inv,
                                        DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal);
    ASSERT_TRUE(keptUtc);
    EXPECT_EQ(Iso(*keptUtc), "2022-03-09 01:03:23.000");
    EXPECT_EQ(keptUtc->kind(), DateTime::Kind::Utc);
    // The clock value stays as written and is marked local, so UTC lies three hours later at
    // 04:03.
    auto local = DateTime::Parse("2022-03-09 01:03:23", inv, DateTimeStyles::AssumeLocal);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->kind(), DateTime::Kind::Local);
    EXPECT_EQ(Iso(local->ToUniversalTime()), "2022-03-09 04:03:23.000");
    // A zone written in the text wins over the assumption.
    auto zoned = DateTime::Parse("2022-03-09T01:03:23+02:00", inv, DateTimeStyles::AssumeUniversal);
    ASSERT_TRUE(zoned);
    // 01:03 at +02:00 is 23:03 UTC, which is 20:03 local. Had the assumption won, the result would
    // be 22:03.
    EXPECT_EQ(Iso(*zoned), "2022-03-08 20:03:23.000");
}

} // namespace
