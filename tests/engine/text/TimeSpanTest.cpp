/*
 * Checks the time span type in three steps: its parts, totals and arithmetic, then writing it as
 * text, then reading it back. The values rest on a count of ticks, ten million to the second, and
 * the edges of that count are tested as well as ordinary spans. Arithmetic past the range and bad
 * formats throw, while parsing answers false.
 */
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class TimeSpanText : public mirel::test::EngineTest {};

TEST_F(TimeSpanText, PartsAndTotals) {
    const TimeSpan t(1, 2, 3, 4, 5);
    EXPECT_EQ(t.Days(), 1);
    EXPECT_EQ(t.Hours(), 2);
    EXPECT_EQ(t.Minutes(), 3);
    EXPECT_EQ(t.Seconds(), 4);
    EXPECT_EQ(t.Milliseconds(), 5);
    // One day and two hours make the 26. Totals express the whole span in one unit, where the
    // parts above give one field each.
    EXPECT_DOUBLE_EQ(t.TotalHours(), 26 + 3 / 60.0 + 4 / 3600.0 + 0.005 / 3600.0);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    // Each part carries the sign of the span.
    const TimeSpan neg = -TimeSpan(1, 2, 0, 0);
    EXPECT_EQ(neg.Days(), -1);
    EXPECT_EQ(neg.Hours(), -2);
    // Days are cut toward zero: -23.5 hours is zero days, not minus one.
    EXPECT_EQ(TimeSpan::FromHours(-23.5).Days(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(2.5).Ticks(), 25'000'000);
    // 0.6 of a millisecond is rounded up to one, not kept as 6000 ticks.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.6).Ticks(), TimeSpan::TicksPerMillisecond); // whole milliseconds
    EXPECT_EQ(TimeSpan::FromDays(1) + TimeSpan::FromHours(1) - TimeSpan::FromMinutes(60),
              TimeSpan::FromDays(1));
    EXPECT_GT(TimeSpan::FromSeconds(1), TimeSpan::FromMilliseconds(999));
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::out_of_range);
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::out_of_range);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
    // The lowest value has no positive counterpart, so negating it has to throw.
    EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
}

TEST_F(TimeSpanText, Texts) {
    struct Case {
        TimeSpan span;
        const char* format;
        const char* expected;
    };
    // A custom format writes just the fields it names, so the sign and the days vanish without a
    // trace: both 1.02:03:04 and -02:03:04 come out as "02:03:04". The percent sign makes a single
    // "d" a custom format. "FFF" drops trailing zeros, so 250 milliseconds become "25". "g" and
    // "G" use the culture's comma, while the default form keeps the point.
    const std::vector<Case> cases = {
        {TimeSpan(1, 2, 3, 4, 5), "", "1.02:03:04.0050000"},
        {TimeSpan(0, 0, 1), "", "00:00:01"},
        {-TimeSpan(0, 0, 1), "c", "-00:00:01"},
        {TimeSpan(), "", "00:00:00"},
        {TimeSpan(1, 2, 3, 4), "hh\\:mm\\:ss", "02:03:04"},
        {-TimeSpan(0, 2, 3, 4), "hh\\:mm\\:ss", "02:03:04"},
        {TimeSpan(0, 0, 5, 9), "mm\\:ss", "05:09"},
        {TimeSpan(3, 4, 0, 0), "%d", "3"},
        {TimeSpan(3, 4, 0, 0), "d\\.hh", "3.04"},
        {TimeSpan(3, 4, 0, 0), "dd' dias'", "03 dias"},
        {TimeSpan(0, 0, 0, 1, 250), "s\\.fff", "1.250"},
        {TimeSpan(0, 0, 0, 1, 250), "s\\.FFF", "1.25"},
        {TimeSpan(1, 2, 3, 4, 5), "g", "1:2:03:04,005"},
        {TimeSpan(0, 2, 3, 4, 0), "G", "0:02:03:04,0000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.span.ToString(c.format, Culture::PtBR()), c.expected) << c.format;
    // In order: a colon without its backslash, an unknown letter, too many hour letters, an
    // unclosed quote, a backslash with nothing after it, and eight fraction digits where a tick
    // has seven.
    for (const char* bad : {"hh:mm", "x", "hhh", "'open", "\\", "ffffffff"})
        EXPECT_THROW(TimeSpan(1, 0, 0).ToString(bad), FormatError) << bad;
}

TEST_F(TimeSpanText, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        TimeSpan expected;
    };
    // A lone number is days, and two numbers are hours and minutes. Spaces around the text are
    // allowed. The longest span is accepted to its last tick, and one tick more is refused.
    const std::vector<Case> cases = {
        {"1.02:03:04.5", true, TimeSpan(1, 2, 3, 4, 500)},
        {"02:03", true, TimeSpan(2, 3, 0)},
        {" -00:00:01 ", true, -TimeSpan(0, 0, 1)},
        {"3", true, TimeSpan::FromDays(3)},
        {"11111111", false, {}}, // more days than a span holds
        {"1.02:03:04.5:06", false, {}},
        {"1:02:03:04:05:06", false, {}},
        {"24:00:00", true, TimeSpan(24, 0, 0, 0)}, // too many hours: days, hours, minutes
        {"1:60", false, {}},
        {"1.", false, {}},
        {"", false, {}},
        {"12:30:00x", false, {}},
        {"10675199.02:48:05.4775807", true, TimeSpan::MaxValue()},
        {"10675199.02:48:05.4775808", false, {}},
        {"10675199.23:59:59", false, {}},
    };
    for (const auto& c : cases) {
        TimeSpan out;
        EXPECT_EQ(TimeSpan::TryParse(c.text, out), c.ok) << c.text;
        // After a refusal the output is left unchecked.
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.text;
        }
    }
}

} // namespace
