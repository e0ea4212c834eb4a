/*
 * Checks how numbers turn into text and back, in the invariant culture and in pt-BR. The first
 * tests compare ToString with fixed texts and expect FormatError for formats that do not suit the
 * type. The parsing tests cover the TryParse functions, including range limits and what happens to
 * the output on failure, and send values through "R" and back. The last test compares 15-digit
 * rounding with digits worked out by ExactFifteen, which takes them from snprintf and not from the
 * engine.
 */
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>

using namespace engine;

namespace {

class NumberFormat : public mirel::test::EngineTest {};

// One value and format with the text expected in each culture, so that a row also shows which
// parts depend on the culture: separators, the currency layout and the space before a percent
// sign.
struct DoubleCase {
    double value;
    const char* format;
    const char* invariant;
    const char* ptBR;
};

TEST_F(NumberFormat, DoublesInBothCultures) {
    // Sections split by semicolons serve positive, negative and zero values, and the choice
    // respects rounding: -0.01 becomes 0.0 and so takes the zero section. A comma at the end of
    // the digits divides by 1000, giving 1,235 for 1234567. A lone # prints nothing for a value
    // that rounds to zero. R keeps 0.1 short but gives 1.0 / 3.0 17 digits so that it reads back.
    // The currency literal is split in two because the hex escape would otherwise swallow the 5
    // that follows it.
    const std::vector<DoubleCase> cases = {
        {1234.5678, "N2", "1,234.57", "1.234,57"},
        {-1234.5678, "N1", "-1,234.6", "-1.234,6"},
        {1234567.891, "N0", "1,234,568", "1.234.568"},
        {0.5, "P", "50.00 %", "50,00%"},
        {-0.125, "P1", "-12.5 %", "-12,5%"},
        {1234.5678, "E", "1.234568E+003", "1,234568E+003"},
        {1234.5678, "e2", "1.23e+003", "1,23e+003"},
        {-5, "C",
         "(\xC2\xA4"
         "5.00)",
         "-R$ 5,00"},
        {0.1 + 0.2, "R", "0.30000000000000004", "0,30000000000000004"},
        {0.1, "R", "0.1", "0,1"},
        {1.0 / 3.0, "R", "0.33333333333333331", "0,33333333333333331"},
        {0.1, "G17", "0.10000000000000001", "0,10000000000000001"},
        {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
        {1234567, "#,#", "1,234,567", "1.234.567"},
        {1234567, "#,##0,", "1,235", "1.235"},
        {-1.5, "0.0;(0.0)", "(1.5)", "(1,5)"},
        {0, "0.0;(0.0);zero", "zero", "zero"},
        {-0.01, "0.0;(0.0);zero", "zero", "zero"},
        {0.00001, "", "1E-05", "1E-05"},
        {0.0001, "", "0.0001", "0,0001"},
        {1e16, "F0", "10000000000000000", "10000000000000000"},
        {999999999999999.0, "", "999999999999999", "999999999999999"},
        {12345.6789, "0.###", "12345.679", "12345,679"},
        {12, "0.###", "12", "12"},
        {0.4, "#", "", ""},
        {0.5, "#", "1", "1"},
        {5, "'$'0", "$5", "$5"},
        {5, "\\#0", "#5", "#5"},
        {1234, "0.00E+00", "1.23E+03", "1,23E+03"},
        {1234, "0e0", "1e3", "1e3"},
        {-0.004, "00.00", "00.00", "00,00"},
        {0.25, "0.0\xE2\x80\xB0", "250.0\xE2\x80\xB0", "250,0\xE2\x80\xB0"},
        {-0.0, "", "0", "0"},
        {-2.5, "F0", "-3", "-3"},
        {1.005, "N2", "1.01", "1,01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value, c.format, Culture::Invariant()), c.invariant)
            << c.value << " " << c.format;
        EXPECT_EQ(ToString(c.value, c.format, Culture::PtBR()), c.ptBR) << c.value << " " << c.format;
    }
}

TEST_F(NumberFormat, IntegersAndFloats) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
    EXPECT_EQ(ToString(255, "X", inv), "FF");
    EXPECT_EQ(ToString(255, "x4", inv), "00ff");
    // Hexadecimal shows the two's complement bits at the argument's own width, so -1 gives 8
    // digits as int32_t and 16 as int64_t. Widening the value first would change the text.
    EXPECT_EQ(ToString(int32_t{-1}, "X", inv), "FFFFFFFF");
    EXPECT_EQ(ToString(int64_t{-1}, "X", inv), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(ToString(42, "D5", inv), "00042");
    EXPECT_EQ(ToString(-42, "D5", inv), "-00042");
    EXPECT_EQ(ToString(std::numeric_limits<int64_t>::min(), {}, inv), "-9223372036854775808");
    // This value has no exact double, so the integer must be formatted without passing through
    // floating point.
    EXPECT_EQ(ToString(std::numeric_limits<uint64_t>::max(), "N0", inv), "18,446,744,073,709,551,615");
    EXPECT_EQ(ToString(1234567, "N", Culture::PtBR()), "1.234.567,00");
    EXPECT_EQ(ToString(1234567, "G3", inv), "1.23E+06");
    // A float shows 7 significant digits by default, so 16777216 loses its last digit here; R is
    // needed when the text must read back as the same value.
    EXPECT_EQ(ToString(16777216.0f, {}, inv), "1.677722E+07");
    EXPECT_EQ(ToString(0.1f, "R", inv), "0.1");
    EXPECT_EQ(ToString(std::nan(""), "F2", inv), "NaN");
    EXPECT_EQ(ToString(-std::numeric_limits<double>::infinity(), {}, inv), "-Infinity");
}

TEST_F(NumberFormat, BadFormatsThrow) {
    EXPECT_THROW(ToString(1.5, "Q"), FormatError);
    // D and X are for integers: both are accepted for int above and refused here for floating
    // point.
    EXPECT_THROW(ToString(1.5, "D2"), FormatError);
    EXPECT_THROW(ToString(1.5f, "X"), FormatError);
    EXPECT_THROW(ToString(15, "K"), FormatError);
    // A letter with three digits is a custom pattern, not a precision beyond the limit.
    EXPECT_NO_THROW(ToString(1.5, "F100"));
}

TEST_F(NumberFormat, ParsesByCulture) {
    struct Case {
        const char* text;
        const Culture* culture;
        bool ok;
        double value;
    };
    // Overflow is a failure, but underflow succeeds with zero. The size is judged after the
    // exponent is applied: -0,05e309 is -5e307 and fits, while 12345e-330 is too small and gives
    // 0. In pt-BR the dot groups digits, so 1.000e308 means 1000e308 and overflows. Outer spaces
    // are accepted, but a second decimal comma or an exponent without digits is not.
    const std::vector<Case> cases = {
        {"1.234,56", &Culture::PtBR(), true, 1234.56},
        {"1,234.56", &Culture::Invariant(), true, 1234.56},
        {"12,50", &Culture::PtBR(), true, 12.5},
        {" -3,5 ", &Culture::PtBR(), true, -3.5},
        {"+7", &Culture::PtBR(), true, 7},
        {"1e3", &Culture::Invariant(), true, 1000},
        {",5", &Culture::PtBR(), true, 0.5},
        {"1e-400", &Culture::Invariant(), true, 0},
        {"1e400", &Culture::Invariant(), false, 0},
        // Over- and underflow are told apart by the first significant digit, not the integer part.
        {"0,5e400", &Culture::PtBR(), false, 0},
        {"-0,05e309", &Culture::PtBR(), true, -5e307},
        {"12345e-330", &Culture::Invariant(), true, 0},
        {"0.0001e-321", &Culture::Invariant(), true, 0},
        {"1.000e308", &Culture::PtBR(), false, 0},
        {"abc", &Culture::PtBR(), false, 0},
        {"", &Culture::PtBR(), false, 0},
        {"-", &Culture::PtBR(), false, 0},
        {"1,2,3", &Culture::PtBR(), false, 0},
        {"12.5", &Culture::Invariant(), true, 12.5},
        {"1e", &Culture::Invariant(), false, 0},
        {"0x10", &Culture::Invariant(), false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -999, so finding it afterwards proves that a failed parse left the
        // caller's variable untouched.
        double v = -999;
        EXPECT_EQ(TryParseDouble(c.text, *c.culture, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(v, -999) << c.text;
        }
    }
    double nan = 0;
    EXPECT_TRUE(TryParseDouble("NaN", Culture::PtBR(), nan));
    EXPECT_TRUE(std::isnan(nan));
    float f = 0;
    EXPECT_TRUE(TryParseFloat("2,5", Culture::PtBR(), f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(TryParseFloat("1e39", Culture::Invariant(), f));
    // Texts just above the largest float read as it until they round to infinity (halfway to 2^128).
    constexpr float largest = std::numeric_limits<float>::max();
    // The halfway point is about 3.40282357E+38: 3,4028235E+38 lies below it and reads as the
    // largest float, while 3,4028236E+38 lies above it and must fail.
    const std::vector<std::pair<const char*, std::optional<float>>> floats = {
        {"3,40282347E+38", largest},     {"-3,40282347E+38", -largest},   {"3,4028235E+38", largest},
        {"3,4028236E+38", std::nullopt}, {"-3,402824E+38", std::nullopt},
    };
    for (const auto& [text, expected] : floats) {
        float v = 0;
        ASSERT_EQ(TryParseFloat(text, Culture::PtBR(), v), expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(v, *expected) << text;
        }
    }
    // Round trips through "R" keep every float, the largest included.
    for (float x : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0.1f, 3.3000002f,
                    std::numeric_limits<float>::denorm_min(), 16777217.0f}) {
        float back = 0;
        // Writing and reading must use the same culture, or the decimal comma would be taken for a
        // group separator.
        ASSERT_TRUE(TryParseFloat(ToString(x, "R", Culture::PtBR()), Culture::PtBR(), back)) << x;
        // The comparison is exact on purpose, as a tolerance would hide a lost last bit.
        EXPECT_EQ(back, x);
    }
    for (double x : {0.1 + 0.2, 1.0 / 3.0, std::numeric_limits<double>::max(), 5e-324}) {
        double back = 0;
        ASSERT_TRUE(TryParseDouble(ToString(x, "R", Culture::PtBR()), Culture::PtBR(), back)) << x;
        EXPECT_EQ(back, x);
    }
}

TEST_F(NumberFormat, ParsesIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    // The smallest int64_t has a magnitude one above the largest, so 9223372036854775808 is valid
    // only with a minus sign. A parser that read the digits as a positive int64_t and then negated
    // them would fail that row.
    const std::vector<Case> cases = {
        {"42", true, 42},
        {" -42 ", true, -42},
        {"+7", true, 7},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"99999999999999999999999", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"12a", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = -1;
        EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int32_t small = 0;
    // The 32-bit version has its own range check: 2147483648 would fit in 64 bits but must be
    // refused, not wrapped.
    EXPECT_FALSE(TryParseInt32("2147483648", small));
    EXPECT_TRUE(TryParseInt32("-2147483648", small));
    EXPECT_EQ(small, std::numeric_limits<int32_t>::min());
}

} // namespace

namespace {

// |v| to 15 significant digits from its exact decimal expansion (glibc prints every digit), an exact
// half away from zero: "d.dddddddddddddd" and the exponent.
std::pair<std::string, int> ExactFifteen(double v) {
    // The longest text is one digit, a point, 800 digits and an exponent of up to five characters,
    // which fits with its terminator. The buffer is static, so each call overwrites it and two
    // threads must not run this at once; the result is copied into strings before returning.
    static char exact[1100];
    // A double has at most 767 significant digits, so 801 digits show it in full and snprintf has
    // nothing left to round. The value must be finite, since the search for E below needs an
    // exponent. The sign is dropped here and put back at the end.
    std::snprintf(exact, sizeof exact, "%.800E", std::fabs(v));
    const char* e = std::strchr(exact, 'E');
    std::string digits;
    for (const char* p = exact; p < e; ++p)
        if (*p != '.') digits += *p;
    int exponent = std::atoi(e + 1);
    std::string kept = digits.substr(0, 15);
    // The sixteenth digit decides alone: because the expansion is exact, 5 or more means at least
    // half. For 12341930806701.25 the kept digits end in 2 and the next is 5, so the 2 becomes 3.
    if (digits[15] >= '5') {
        // Adds one to the last kept digit, turning trailing nines into zeros on the way left. For
        // 999999999999999.5 all 15 digits are nines, so i ends at -1, the digits become 1 followed
        // by 14 zeros and the exponent goes from 14 to 15.
        int i = 14;
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i)
            kept[static_cast<size_t>(i)] = '0';
        if (i < 0) {
            kept = "1" + kept.substr(0, 14);
            ++exponent;
        } else {
            ++kept[static_cast<size_t>(i)];
        }
    }
    return {(v < 0 ? "-" : "") + kept.substr(0, 1) + "." + kept.substr(1), exponent};
}

// 15-digit rounding must agree with exact decimal conversion for every double, whatever path computes it.
TEST(NumberDigits, FifteenDigitRoundingIsExact) {
    // A fixed seed keeps the values repeatable, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    std::vector<double> values = {0.1,
                                  0.3,
                                  1.005,
                                  2.675,
                                  50.555,
                                  1e-13,
                                  9.99999999999999e14,
                                  999999999999999.5,
                                  123456789012345.6,
                                  0.000123456789012345,
                                  1e26,
                                  9.9999999999999999e26,
                                  12341930806701.25,
                                  -896679182422956.5};
    for (int i = 0; i < 40000; ++i) {
        // The first value has two decimals, like an amount of money, and stays below a billion.
        // The second takes 53 random bits, which a double holds exactly, and scales them by a
        // power of two from -140 to 39 to reach very small and large magnitudes.
        values.push_back(static_cast<double>(rng() % 100000000000ULL) / 100.0);
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 180) - 140));
    }
    for (double v : values) {
        const auto [mantissa, exponent] = ExactFifteen(v);
        // E14 prints one digit before the point and 14 after it, the same 15 digits that
        // ExactFifteen keeps. The exponent is compared as a number because its text is padded, as
        // in E+003.
        std::string ours = ToString(v, "E14", Culture::Invariant());
        size_t e = ours.find('E');
        ASSERT_EQ(ours.substr(0, e), mantissa) << v;
        ASSERT_EQ(std::stoi(ours.substr(e + 1)), exponent) << v;
    }
}

} // namespace
