// The runtime's measured outputs: every row must come out the same.
#include "engine/WallClock.h"
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One template, its single argument and the exact text expected. Since ExpectRows passes just this
// one argument, a template here can refer to {0} but not to {1}.
struct Row {
    const char* templ;
    FormatArg arg;
    const char* expected;
};

class FormattingOracle : public mirel::test::EngineTest {};

// Formats each row in the given culture and compares the whole text. A row that fails to format
// ends this helper at once, because ASSERT_TRUE returns from the function it stands in; the
// calling test still goes on to its next statement. A wrong text is only recorded, so the later
// rows are still compared.
void ExpectRows(const Culture& culture, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        FormatResult r = FormatWith(culture, row.templ, {row.arg});
        ASSERT_TRUE(r.ok) << row.templ << ": " << r.error;
        EXPECT_EQ(r.text, row.expected) << row.templ << " expected " << row.expected;
    }
}

TEST_F(FormattingOracle, PtBRNumbers) {
    // Halves round away from zero on the decimal value, not the binary one: 1.005 is stored
    // slightly below 1.005 and still gives 1,01, and 2.5 gives 3. A negative that rounds to zero
    // loses its sign. In {0:0:00} the first colon ends the index and 0:00 is a digit pattern, not
    // a clock: 125 fills it from the right as 1:25, and 59.6 becomes 0:60 with no carry. A percent
    // sign inside the braces multiplies by 100; outside it is plain text. Without a format, floats
    // show up to 7 significant digits and doubles up to 15, which turns 0.1 + 0.2 into 0,3.
    ExpectRows(Culture::PtBR(), {
                                    {"{0:F2}", 1.5f, "1,50"},
                                    {"{0:F2}", 0.1f, "0,10"},
                                    {"{0:F2}", 12.5, "12,50"},
                                    {"{0:F2}", 1234.5, "1234,50"},
                                    {"{0:F2}", 50.555, "50,56"},
                                    {"{0:F2}", 1.005, "1,01"},
                                    {"{0:F2}", 2.675, "2,68"},
                                    {"{0:F2}", -0.001, "0,00"},
                                    {"{0:C}", 10.0, "R$ 10,00"},
                                    {"{0:C}", 1234.56, "R$ 1.234,56"},
                                    {"{0:C}", -1234.56, "-R$ 1.234,56"},
                                    {"{0:C0}", 1234.56, "R$ 1.235"},
                                    {"{0:00}", 7, "07"},
                                    {"{0:00}", 123, "123"},
                                    {"{0:00}", -7, "-07"},
                                    {"{0:00}", 7.5, "08"},
                                    {"{0:00}", 6.5, "07"},
                                    {"{0:0:00}", 10, "0:10"},
                                    {"{0:0:00}", 0, "0:00"},
                                    {"{0:0:00}", 125, "1:25"},
                                    {"{0:0:00}", 9.6, "0:10"},
                                    {"{0:0:00}", 9.4, "0:09"},
                                    {"{0:0:00}", 59.6, "0:60"},
                                    {"{0:0:00}", 1234, "12:34"},
                                    {"{0:0:00}", -5, "-0:05"},
                                    {"{0:0}%", 57.4, "57%"},
                                    {"{0:0}%", 99.6, "100%"},
                                    {"{0:0}%", 0.5, "1%"},
                                    {"{0:0}%", 1.5, "2%"},
                                    {"{0:0}%", 2.5, "3%"},
                                    {"{0:0%}", 0.574, "57%"},
                                    {"{0}", 5.0f, "5"},
                                    {"{0}", 1.5f, "1,5"},
                                    {"{0}", 0.1f, "0,1"},
                                    {"{0}", 100, "100"},
                                    {"{0}", 10.0, "10"},
                                    {"{0}", 3.3000002f, "3,3"},
                                    {"{0}", 1.0f / 3.0f, "0,3333333"},
                                    {"{0}", 1.0 / 3.0, "0,333333333333333"},
                                    {"{0}", 0.1 + 0.2, "0,3"},
                                    {"{0}", 123456789.0f, "1,234568E+08"},
                                    {"{0}", 1e7f, "1E+07"},
                                    {"{0}", 1e15, "1E+15"},
                                });
    // The currency text uses a plain space, not a no-break space.
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0:C}", 10.0).text.substr(2, 1), " ");
    // The "custom 0:00" rows are the pattern itself too, not only inside a template.
    EXPECT_EQ(ToString(125, "0:00", Culture::PtBR()), "1:25");
}

TEST_F(FormattingOracle, InvariantNumbers) {
    // The dot in a pattern stands for the culture's decimal separator, so the same 0.00 would
    // print a comma in pt-BR.
    EXPECT_EQ(ToString(7.5, "0.00", Culture::Invariant()), "7.50");
    EXPECT_EQ(ToString(12.5, "0.00", Culture::Invariant()), "12.50");
    ExpectRows(Culture::Invariant(), {{"{0}", 1.5, "1.5"}});
}

TEST_F(FormattingOracle, DateTexts) {
    // Day 9 and month 3 differ, so a swapped order shows up: pt-BR puts the day first, the
    // invariant culture the month.
    const DateTime d(2022, 3, 9, 1, 3, 23);
    EXPECT_EQ(d.ToString({}, Culture::PtBR()), "09/03/2022 01:03:23");
    EXPECT_EQ(d.ToString({}, Culture::Invariant()), "03/09/2022 01:03:23");
    EXPECT_EQ(Culture::PtBR().shortTimePattern, "HH:mm");
    EXPECT_EQ(d.ToString("t", Culture::PtBR()), "01:03");
    EXPECT_EQ(d.ToString("MMM", Culture::PtBR()), "mar");
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0}", d).text, "09/03/2022 01:03:23");

    const DateTime midnight(2022, 3, 9);
    // Lower-case mm is the minute within the hour, not the total: 5400 seconds is 01:30 and gives
    // 30, and 3600 gives 00. The 3599 row shows that 59 seconds are dropped rather than rounded
    // up.
    for (auto [seconds, minutes] : std::vector<std::pair<double, const char*>>{
             {1800, "30"}, {3600, "00"}, {5400, "30"}, {3599, "59"}}) {
        EXPECT_EQ(midnight.AddSeconds(seconds).ToString("mm", Culture::PtBR()), minutes) << seconds;
    }

    // This is 71 hours. Days() cuts towards zero, so the negated span gives -2, where rounding
    // down would give -3.
    const TimeSpan span = TimeSpan(2, 23, 0, 0);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ((-span).Days(), -2);
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0}", span.Days()).text, "2");
}

TEST_F(FormattingOracle, Parsing) {
    // The rows with an offset are converted to local time, so their expected values hold only in
    // this zone, which is three hours behind UTC on that date. It has to be set before the first
    // Parse.
    WallClock::SetZone("America/Sao_Paulo");
    struct Case {
        const char* text;
        const Culture* culture;
        DateTime expected;
        DateTime::Kind kind;
    };
    // A text without an offset keeps its clock time and is Unspecified. With Z, 01:03:23 becomes
    // 22:03:23 on the previous day; with +02:00 it is 23:03:23 UTC and so 20:03:23 local. The
    // year-first form reads the same in both cultures, but 09/03/2022 is 9 March in pt-BR and 3
    // September in the invariant culture.
    const std::vector<Case> cases = {
        {"2022-03-09 01:03:23", &Culture::PtBR(), DateTime(2022, 3, 9, 1, 3, 23),
         DateTime::Kind::Unspecified},
        {"2022-03-09 01:03:23", &Culture::Invariant(), DateTime(2022, 3, 9, 1, 3, 23),
         DateTime::Kind::Unspecified},
        {"2022-03-09T01:03:23.000000Z", &Culture::PtBR(), DateTime(2022, 3, 8, 22, 3, 23),
         DateTime::Kind::Local},
        {"2022-03-09T01:03:23+02:00", &Culture::PtBR(), DateTime(2022, 3, 8, 20, 3, 23),
         DateTime::Kind::Local},
        {"09/03/2022 01:03:23", &Culture::PtBR(), DateTime(2022, 3, 9, 1, 3, 23),
         DateTime::Kind::Unspecified},
        {"09/03/2022 01:03:23", &Culture::Invariant(), DateTime(2022, 9, 3, 1, 3, 23),
         DateTime::Kind::Unspecified},
    };
    for (const Case& c : cases) {
        auto parsed = DateTime::Parse(c.text, *c.culture);
        ASSERT_TRUE(parsed) << c.text;
        // Both sides are written with one fixed pattern, which compares them to the second. The
        // kind is left out of that text and is checked separately below.
        EXPECT_EQ(parsed->ToString("yyyy-MM-dd HH:mm:ss", Culture::Invariant()),
                  c.expected.ToString("yyyy-MM-dd HH:mm:ss", Culture::Invariant()))
            << c.text << " in '" << c.culture->name() << "'";
        EXPECT_EQ(parsed->kind(), c.kind) << c.text;
    }
}

TEST_F(FormattingOracle, ExactPatternsAreExact) {
    const char* pattern = "yy-MM-dd HH:mm:ss";
    auto ok = DateTime::ParseExact("22-03-09 01:03:23", pattern, Culture::Invariant());
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, DateTime(2022, 3, 9, 1, 3, 23));
    // Each text breaks the pattern in one way, such as a digit too many or too few, a four-digit
    // year, an outer space, absent seconds or no text at all. ParseExact must neither trim nor
    // stop early and accept the part that matched.
    for (const char* bad :
         {"22-03-09 01:03:231", "22-03-09 01:03:2", "2022-03-09 01:03:23", "22-03-09 01:03:23 ",
          " 22-03-09 01:03:23", "22-03-09 01:03", "22-3-09 01:03:23", ""}) {
        EXPECT_FALSE(DateTime::ParseExact(bad, pattern, Culture::Invariant())) << "'" << bad << "'";
    }
}

} // namespace
