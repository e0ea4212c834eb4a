// Cases where our text once differed from the runtime the game was written for (Mono): every row is
// that runtime's output.
#include "engine/WallClock.h"
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace engine;

namespace {

class RuntimeParity : public mirel::test::EngineTest {};

// The two cultures differ in what the tables below depend on: the decimal sign, the word for
// infinity and the names of months and days.
const Culture& br = Culture::PtBR();
const Culture& inv = Culture::Invariant();

TEST_F(RuntimeParity, NumberTexts) {
    struct Row {
        const char* templ;
        FormatArg arg;
        const char* expected;
    };
    // The values are chosen to be exact in binary, so a half really is a half: 10597.125f cut to
    // seven digits gives 10597.13, where rounding to even would give 10597.12. The cut to the
    // type's digits comes before the format's decimals are filled in, which is why
    // 896679182422956.5 under F2 ends in "957,00" and not in "956,50".
    const std::vector<Row> rows = {
        // An exact half at the type's digit count (7 for float, 15 for double; 9 and 17 for "R")
        // goes away from zero, not to even.
        {"{0:C}", 10597.125f, "R$ 10.597,13"},
        {"{0:N2}", 10597.125f, "10.597,13"},
        {"{0:F2}", 10597.125f, "10597,13"},
        {"{0}", 1000000.5f, "1000001"},
        {"{0}", -1000000.5f, "-1000001"},
        {"{0:F2}", 896679182422956.5, "896679182422957,00"},
        {"{0}", 896679182422956.5, "896679182422957"},
        {"{0:R}", 1000000.125f, "1000000,13"},
        {"{0:R}", 1000000000000000.25, "1000000000000000,3"},
        {"{0:R}", -1000000000000000.25, "-1000000000000000,3"},
        // Not a half: the nearest.
        {"{0}", 1000000.4375f, "1000000"},
        {"{0:R}", 1000000000000000.125, "1000000000000000,1"},
        // Lower-case "r" still writes an upper-case exponent.
        {"{0:r}", 1e15, "1E+15"},
        {"{0:r}", 1e-7f, "1E-07"},
        // Leading zeros in a precision are a precision.
        {"{0:F002}", 0.0, "0,00"},
        {"{0:N01}", 1234.56, "1.234,6"},
    };
    for (const Row& row : rows) {
        FormatResult r = FormatWith(br, row.templ, {row.arg});
        // Stops at the first format that is refused, since its text would have nothing to compare.
        ASSERT_TRUE(r.ok) << row.templ << ": " << r.error;
        EXPECT_EQ(r.text, row.expected) << row.templ;
    }
}

TEST_F(RuntimeParity, NumberParsing) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        // A view with its own length, because some rows hold NUL characters that a plain C string
        // would end at.
        std::string_view text;
        const Culture* culture;
        // Empty when the text must be refused.
        std::optional<double> expected;
    };
    // The infinity words belong to the culture: Brazilian Portuguese takes "+Infinito" but not
    // "Infinity", and the invariant culture takes "Infinity" without a plus sign. A negative zero
    // loses its sign, and so does -1e-400, which is too small for a double. NULs may follow the
    // number and its spaces, but nothing may come after them, not even a space. The literal "5\0"
    // "1" is split in two so that the digit does not become part of the octal escape.
    const std::vector<Row> rows = {
        {"Infinity", &br, std::nullopt},
        {"Infinity", &inv, inf},
        {"+Infinity", &br, std::nullopt},
        {"+Infinity", &inv, std::nullopt},
        {"-Infinity", &inv, -inf},
        {"+Infinito", &br, inf},
        {"-0", &br, 0.0},
        {"-0", &inv, 0.0},
        {"-0,0e5", &br, 0.0},
        {"-1e-400", &inv, 0.0},
        {std::string_view("5\0", 2), &br, 5.0},
        {std::string_view("5\0", 2), &inv, 5.0},
        {std::string_view("2,5 \0\0", 6), &br, 2.5},
        {std::string_view("5\0 ", 3), &br, std::nullopt},
        {std::string_view("5\0" "1", 3), &br, std::nullopt},
        {std::string_view("\0", 1), &br, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::string shown = std::string(row.text) + " in '" + row.culture->name() + "'";
        double value = -999;
        ASSERT_EQ(TryParseDouble(row.text, *row.culture, value), row.expected.has_value()) << shown;
        // The output value is not checked after a refusal, so these rows promise nothing about it.
        if (!row.expected) continue;
        EXPECT_EQ(value, *row.expected) << shown;
        // Negative and positive zero compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(value), std::signbit(*row.expected)) << shown;
    }
    // The float version has to drop the sign of zero too. Starting from -1 makes an untouched
    // output fail the check.
    float f = -1;
    ASSERT_TRUE(TryParseFloat("-0", br, f));
    EXPECT_FALSE(std::signbit(f));
}

TEST_F(RuntimeParity, DateParsing) {
    struct Row {
        const char* text;
        const Culture* culture;
        const char* expected; // the clock value, or nullptr when refused
    };
    // Fractions of a second take a point in both cultures: the comma is refused even in Brazilian
    // Portuguese, where it is the decimal sign. That culture reads "1/2/3" as day, month, year,
    // with 3 meaning 2003, yet a text that starts with a four-digit year is read year first.
    // Rounding to the tick can carry: .999999999 moves 23 seconds to 24, and the same carry at the
    // end of the year 9999 would pass the last date, so that row is refused.
    const std::vector<Row> rows = {
        {"2022-03-09 01:03:23,5", &br, nullptr},
        {"2022-03-09 01:03:23,5", &inv, nullptr},
        {"09/03/2022 01:03:23,5", &br, nullptr},
        {"2022-03-09 01:03:23.5", &br, "2022-03-09 01:03:23.5000000"},
        {"9 de mar\xC3\xA7o de 2022", &br, "2022-03-09 00:00:00.0000000"},
        {"quarta-feira, 9 de mar\xC3\xA7o de 2022", &br, "2022-03-09 00:00:00.0000000"},
        {"9 de mar\xC3\xA7o de 2022 01:03:23", &br, "2022-03-09 01:03:23.0000000"},
        {"09 March 2022", &inv, "2022-03-09 00:00:00.0000000"},
        {"2022-3-9 1:3:23", &br, "2022-03-09 01:03:23.0000000"},
        {"2022-3-9 1:3:23", &inv, "2022-03-09 01:03:23.0000000"},
        {"1/2/3", &br, "2003-02-01 00:00:00.0000000"},
        {"Wed, 09 Mar 2022 01:03:23", &br, "2022-03-09 01:03:23.0000000"},
        {"Wed, 09 Mar 2022 01:03:23", &inv, "2022-03-09 01:03:23.0000000"},
        // More than seven fraction digits round to the tick.
        {"2022-03-09T01:03:23.12345678", &inv, "2022-03-09 01:03:23.1234568"},
        {"2022-03-09T01:03:23.12345674", &inv, "2022-03-09 01:03:23.1234567"},
        {"2022-03-09T01:03:23.999999999", &inv, "2022-03-09 01:03:24.0000000"},
        {"9999-12-31T23:59:59.99999999", &inv, nullptr},
    };
    for (const Row& row : rows) {
        const std::string shown = std::string(row.text) + " in '" + row.culture->name() + "'";
        auto parsed = DateTime::Parse(row.text, *row.culture);
        if (!row.expected) {
            EXPECT_FALSE(parsed) << shown;
            continue;
        }
        ASSERT_TRUE(parsed) << shown;
        // Written with the invariant culture whichever one did the parsing, so the expected column
        // has a single form.
        EXPECT_EQ(parsed->ToString("yyyy-MM-dd HH:mm:ss.fffffff", inv), row.expected) << shown;
        // None of the texts names a time zone, so the kind must stay open and not become local or
        // UTC.
        EXPECT_EQ(parsed->kind(), DateTime::Kind::Unspecified) << shown;
    }

    // ".F" in an exact pattern: the point and the fraction may both be missing.
    struct Exact {
        const char* text;
        const char* pattern;
        const char* expected;
    };
    // Lower-case "fff" demands its digits, so the same text that passes with "FFF" is refused.
    // Text left over after the pattern is refused as well.
    const std::vector<Exact> exact = {
        {"2022-03-09 01:03:23", "yyyy-MM-dd HH:mm:ss.FFF", "2022-03-09 01:03:23.0000000"},
        {"2022-03-09 01:03:23.25", "yyyy-MM-dd HH:mm:ss.FFF", "2022-03-09 01:03:23.2500000"},
        {"2022-03-09 01:03:23", "yyyy-MM-dd HH:mm:ss.fff", nullptr},
        {"2022-03-09 01:03:23x", "yyyy-MM-dd HH:mm:ss.FFF", nullptr},
    };
    for (const Exact& row : exact) {
        // Unlike the table above, the layout is given here, so the parser may not try others.
        auto parsed = DateTime::ParseExact(row.text, row.pattern, inv);
        if (!row.expected) {
            EXPECT_FALSE(parsed) << row.text << " / " << row.pattern;
            continue;
        }
        ASSERT_TRUE(parsed) << row.text << " / " << row.pattern;
        EXPECT_EQ(parsed->ToString("yyyy-MM-dd HH:mm:ss.fffffff", inv), row.expected) << row.text;
    }
}

TEST_F(RuntimeParity, TimeSpanParsing) {
    struct Row {
        const char* text;
        const Culture* culture;
        std::optional<TimeSpan> expected;
    };
    // Three numbers normally mean hours, minutes and seconds, but a first number above 23 turns
    // them into days, hours and minutes: "24:00:00" is 24 days. "24:60:00" fits neither reading,
    // as 60 is no hour, and with four numbers the days are already named, so 24 hours are refused.
    // The Brazilian culture takes a comma or a point before the fraction, the invariant one
    // refuses the comma.
    const std::vector<Row> rows = {
        {"1:02:03,5", &br, TimeSpan(0, 1, 2, 3, 500)},
        {"1:02:03,5", &inv, std::nullopt},
        {"1:02:03.5", &br, TimeSpan(0, 1, 2, 3, 500)},
        {"24:00:00", &br, TimeSpan(24, 0, 0, 0)},
        {"24:00:00", &inv, TimeSpan(24, 0, 0, 0)},
        {"1:02:03:04", &br, TimeSpan(1, 2, 3, 4)},
        {"1:02:03:04", &inv, TimeSpan(1, 2, 3, 4)},
        {"-1:02:03:04,5", &br, -TimeSpan(1, 2, 3, 4, 500)},
        {"24:60:00", &br, std::nullopt},
        {"1:24:00:00", &br, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::string shown = std::string(row.text) + " in '" + row.culture->name() + "'";
        TimeSpan out;
        // Compares the success flag first, so a row that should be refused never reaches the value
        // check.
        ASSERT_EQ(TimeSpan::TryParse(row.text, *row.culture, out), row.expected.has_value()) << shown;
        if (row.expected) {
            EXPECT_EQ(out, *row.expected) << shown;
        }
    }
}

} // namespace
