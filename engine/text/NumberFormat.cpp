/*
 * Formats integers, floats and doubles under .NET-style format strings and a Culture, and parses
 * such text back. ParseSpecifier first splits the format into a letter and a digit count. The
 * value then becomes decimal digits in a NumberBuffer, which NumberToString or NumberToCustom
 * rounds and writes to the caller's string; plain, D and X integers and non-finite values bypass
 * that buffer. Rounding changes the buffer in place and can turn a negative number into an
 * unsigned zero, so it has to come before any choice that depends on the sign. The parsers write
 * their output argument only on success.
 */
#include "engine/text/NumberFormat.h"

#include "engine/text/FormatError.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^scale. No trailing zeros; no digits is zero.
struct NumberBuffer {
    // The longest run stored is the 20 digits of a uint64_t, and the extra byte holds the
    // terminating zero byte that readers stop at. 1250 is kept as "125" with scale 4, and 0.05 as
    // "5" with scale -1.
    static constexpr int Capacity = 32;
    char digits[Capacity + 1] = {};
    int scale = 0;
    bool negative = false;
    int precision = 0; // the default digit count of the source type
};

constexpr int DoublePrecision = 15;
constexpr int FloatPrecision = 7;
constexpr int MaxPrecision = 99;

[[noreturn]] void BadFormat(std::string_view format) {
    throw FormatError("invalid number format '" + std::string(format) + "'");
}

// `count` is the number of digits in use, and the terminator is written here. The scale stays as
// it is, so 1200 becomes "12" with scale 4. With no digit left the number is zero, which is stored
// with scale 0 and no sign.
void StripTrailingZeros(NumberBuffer& n, int count) {
    while (count > 0 && n.digits[count - 1] == '0')
        --count;
    n.digits[count] = 0;
    if (count == 0) {
        n.scale = 0;
        n.negative = false;
    }
}

// Takes the magnitude apart from the sign, so that the smallest int64_t, whose magnitude is 2^63,
// fits too.
void UnsignedToNumber(uint64_t v, bool negative, int precision, NumberBuffer& n) {
    char tmp[24];
    int len = 0;
    do {
        tmp[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = 0; i < len; ++i)
        n.digits[i] = tmp[len - 1 - i];
    n.scale = len;
    n.negative = negative;
    n.precision = precision;
    // Zero is stored as an empty digit string; the writers test digits[0] to recognise it.
    if (len == 1 && n.digits[0] == '0') {
        n.digits[0] = 0;
        n.scale = 0;
        n.negative = false;
        return;
    }
    StripTrailingZeros(n, len);
}

// Exact product of two doubles as hi + lo (Dekker's algorithm with Veltkamp splitting).
struct Exact {
    // `hi` is the product as a double rounds it, and `lo` is the error of that rounding.
    double hi, lo;
};

Exact TwoProduct(double a, double b) {
    auto split = [](double x, double& h, double& l) {
        const double c = 134217729.0 * x; // 2^27 + 1
        // Cuts x into two halves short enough for their products to be exact. The order of these
        // operations matters: if the compiler were allowed to reassociate them, h would collapse
        // to x and the error term would be lost.
        h = c - (c - x);
        l = x - h;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    const double p = a * b;
    const double err = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, err};
}

// Digits of |v| rounded to 15 significant digits, quickly: |v| times (or divided by) an exact power of
// ten, kept exactly as a double-double, then rounded half away from zero. Values whose fraction lies
// near one half, or outside the range of exact powers, go to the exact path (returns false).
bool FastDigits15(double v, NumberBuffer& n) {
    // 10^22 is the largest power of ten that a double holds exactly, so the table ends there.
    static constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(v);
    if (!(a >= 1e-8 && a < 1e36)) return false;
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    int e10 = (e2 * 78913) >> 18; // floor(e2 * log10(2)): floor(log10(a)) or one less
    // A low estimate shows up as `whole` reaching 1e15, and the second pass uses the next power.
    // For 10, e2 is 3 and e10 is 0, so whole is 1e15; with e10 = 1 it becomes 1e14 and fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Chosen so that `whole` has 15 digits. For 1234.5, e10 is 3, k is 11 and whole is
        // 123450000000000, which leaves the digits "12345" and scale 4.
        const int k = 14 - e10;
        // The low estimate can also ask for a power outside the table: 1e-8 has e2 = -27, so e10 =
        // -9 and k = 23, and the exact path takes it.
        if (k > 22 || k < -22) return false;
        double whole, frac;
        if (k >= 0) {
            const Exact prod = TwoProduct(a, Pow10[k]);
            whole = static_cast<double>(static_cast<int64_t>(prod.hi));
            frac = (prod.hi - whole) + prod.lo;
        } else {
            const double p = Pow10[-k];
            const double q = a / p;
            const Exact back = TwoProduct(q, p);
            const double rem = (a - back.hi) - back.lo; // a - q*p, exactly
            whole = static_cast<double>(static_cast<int64_t>(q));
            frac = (q - whole) + rem / p;
        }
        // The correction term can be negative or push the fraction to 1 or more, so a unit is
        // moved between the two parts to bring the fraction back into 0 to 1.
        if (frac < 0) {
            whole -= 1;
            frac += 1;
        } else if (frac >= 1) {
            whole += 1;
            frac -= 1;
        }
        if (whole < 1e14) {
            --e10;
            continue;
        }
        if (whole >= 1e15) {
            ++e10;
            continue;
        }
        if (frac > 0.4999 && frac < 0.5001) return false;
        uint64_t digits = static_cast<uint64_t>(whole) + (frac >= 0.5 ? 1 : 0);
        int scale = e10 + 1;
        // Rounding up 999999999999999 gives a sixteenth digit. It is brought back to 15 digits by
        // dividing by ten and raising the scale.
        if (digits == 1'000'000'000'000'000ULL) {
            digits = 100'000'000'000'000ULL;
            ++scale;
        }
        for (int i = 14; i >= 0; --i) {
            n.digits[i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        n.scale = scale;
        StripTrailingZeros(n, 15);
        return true;
    }
    return false;
}

// Whether |v| is exactly n * 10^k (n odd, as a number ending in 5 is). Both sides split into an odd
// part and a power of two: v = m * 2^e and n * 10^k = n * 5^k * 2^k.
bool IsExactly(double v, uint64_t n, int k) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    // Exponent of the lowest mantissa bit for subnormals. Normal numbers regain their hidden bit
    // and use the biased exponent less 1075, which is the bias 1023 plus the 52 mantissa bits.
    int e = -1074;
    if (biased != 0) {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (m == 0) return false;
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    // n is odd, so every factor of two on its side comes from 10^k, and the powers of two must
    // match before the odd parts are compared.
    if (e + zeros != k) return false;
    // Odd parts: m == n * 5^k (k >= 0) or m * 5^-k == n (k < 0), stopping before overflow.
    uint64_t small = k >= 0 ? n : m;
    const uint64_t large = k >= 0 ? m : n;
    for (int i = k >= 0 ? k : -k; i > 0; --i) {
        // Another factor of five would exceed `large`, so the two can no longer be equal. For 0.5
        // against 5 * 10^-1, small goes from 1 to 5 in one step and matches.
        if (small > large / 5) return false;
        small *= 5;
    }
    return small == large;
}

// Digits of a finite double rounded to `digits` significant digits (the runtime first cuts doubles
// to 15 digits, floats to 7, and only then applies the format's own rounding). An exact half goes away
// from zero, as the runtime rounds, where to_chars would round it to even.
void DoubleToNumber(double v, int digits, NumberBuffer& n) {
    // Precision and sign are set before the fast path, because FastDigits15 fills in just the
    // digits and the scale.
    n.precision = digits;
    n.negative = std::signbit(v);
    if (v == 0) {
        n.digits[0] = 0;
        n.scale = 0;
        n.negative = false;
        return;
    }
    if (digits == DoublePrecision && FastDigits15(v, n)) return;
    char buf[64];
    // Scientific form with digits - 1 decimals yields exactly `digits` significant digits: 1234.5
    // at 7 digits gives 1.234500e+03.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, digits - 1);
    *res.ptr = 0;
    int count = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') n.digits[count++] = *p;
    int exp = 0;
    // from_chars does not accept a leading '+', so it is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exp);
    // The text has one digit before the point while the buffer has none, hence the one added to
    // the exponent.
    n.scale = exp + 1;
    // An odd last digit cannot be the result of a tie, so it needs no second look. Up to 17
    // digits, the one extra digit still fits the uint64_t built below.
    if (digits <= 17 && (n.digits[count - 1] - '0') % 2 == 0) {
        // to_chars leaves a half on an even digit. A half needs the digit after the last kept one to
        // be a 5 with nothing behind it.
        char more[32];
        // Asks for one digit more. For 1234566.5 at 7 digits the first call gives 1234566; this
        // one gives whole = 12345665, which IsExactly confirms with exponent 6 - 7 = -1, and
        // 1234567 is stored. Where to_chars had already rounded the tie up, the same digits come
        // out again.
        auto r = std::to_chars(more, more + sizeof more, std::fabs(v), std::chars_format::scientific, digits);
        uint64_t whole = 0;
        int moreExp = 0, moreCount = 0;
        const char* q = more;
        for (; q < r.ptr && *q != 'e'; ++q)
            if (*q >= '0' && *q <= '9') {
                whole = whole * 10 + static_cast<uint64_t>(*q - '0');
                ++moreCount;
            }
        std::from_chars(q + 1 + (q[1] == '+'), r.ptr, moreExp);
        if (whole % 10 == 5 && IsExactly(v, whole, moreExp - (moreCount - 1))) {
            // Keep the first `digits` digits and round them up.
            uint64_t kept = whole / 10 + 1;
            int scale = moreExp + 1;
            char tmp[24];
            int len = 0;
            for (; kept != 0; kept /= 10)
                tmp[len++] = static_cast<char>('0' + kept % 10);
            if (len > digits) ++scale; // 99..95 became 100..0
            for (int i = 0; i < len; ++i)
                n.digits[i] = tmp[len - 1 - i];
            n.scale = scale;
            count = len;
        }
    }
    StripTrailingZeros(n, count);
}

// Keeps `pos` leading digits, rounding half away from zero on the decimal digits.
void RoundNumber(NumberBuffer& n, int pos) {
    // `pos` counts from the first stored digit and may be zero or negative, since callers pass the
    // scale plus the wanted decimals. If fewer digits than `pos` are stored, there is nothing to
    // round.
    char* dig = n.digits;
    int i = 0;
    while (i < pos && dig[i] != 0)
        ++i;
    // With pos 0 the first digit alone decides: 0.006 to two decimals is "6" with scale -2 and
    // becomes "1" with scale -1, which is 0.01. With a negative pos the value is below half a
    // unit, so no digit is kept.
    if (i == pos && pos >= 0 && dig[i] >= '5') {
        // Nines that would carry are cut off instead of becoming zeros, which keeps the buffer
        // free of trailing zeros: "1996" cut to three digits turns into "2" with the scale
        // unchanged.
        while (i > 0 && dig[i - 1] == '9')
            --i;
        if (i > 0) {
            dig[i - 1]++;
        } else {
            n.scale++;
            dig[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && dig[i - 1] == '0')
            --i;
    }
    // Clearing the sign here is why -0.004 prints as "0.00" under F2.
    if (i == 0) {
        n.scale = 0;
        n.negative = false;
    }
    dig[i] = 0;
}

// Standard format letter and precision, or 0 for a custom pattern.
char ParseSpecifier(std::string_view format, int& digits) {
    // -1 means that no count was written, which lets callers tell "F" from "F0". "F2" returns 'F'
    // with 2, while "0.00" returns 0 and is read as a custom pattern.
    digits = -1;
    if (format.empty()) return 'G';
    char ch = format[0];
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        // Any number of digits up to the value 99 ("F002" is "F2"); more makes a custom pattern.
        size_t i = 1;
        int n = -1;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n <= MaxPrecision) {
            n = (n < 0 ? 0 : n * 10) + (format[i++] - '0');
        }
        if (i >= format.size() && n <= MaxPrecision) {
            digits = n;
            return ch;
        }
    }
    return 0;
}

// `minDigits` adds leading zeros and never cuts: 42 with 5 gives "00042", and -1 adds nothing.
void AppendDigitsPadded(std::string& out, uint64_t v, int minDigits) {
    char tmp[24];
    int len = 0;
    do {
        tmp[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = len; i < minDigits; ++i)
        out += '0';
    while (len > 0)
        out += tmp[--len];
}

// `minDigits` is a minimum, so longer exponents are written in full. With a minimum of 3, -5 gives
// "E-005" where the culture's negative sign is "-".
void AppendExponent(std::string& out, const Culture& c, int value, char expChar, int minDigits,
                    bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += c.negativeSign;
        value = -value;
    } else if (positiveSign) {
        out += c.positiveSign;
    }
    AppendDigitsPadded(out, static_cast<uint64_t>(value), minDigits);
}

// Integer part (optionally grouped by threes) and `decimals` fraction digits.
void AppendFixed(std::string& out, const NumberBuffer& n, int decimals, const std::string* groupSep,
                 const std::string& decimalSep) {
    // A positive scale is the number of integer digits. Callers must have rounded to `decimals`
    // places already, because further digits are simply not written here.
    int digPos = n.scale;
    const char* dig = n.digits;
    if (digPos > 0) {
        if (groupSep && !groupSep->empty()) {
            int remaining = digPos;
            // Counting the digits still to come puts the separators right from the left: in
            // 1234567, six remain after the first digit and three after the fourth.
            while (remaining > 0) {
                out += *dig ? *dig++ : '0';
                --remaining;
                if (remaining > 0 && remaining % 3 == 0) out += *groupSep;
            }
        } else {
            // Digits in one piece: the common money path.
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(digPos));
            char* w = out.data() + start;
            for (int i = 0; i < digPos; ++i)
                w[i] = *dig ? *dig++ : '0';
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += decimalSep;
        const size_t start = out.size();
        out.resize(start + static_cast<size_t>(decimals));
        char* w = out.data() + start;
        int i = 0;
        // A negative scale means zeros between the point and the first digit: 0.05 has scale -1,
        // so three decimals come out as "050".
        for (; digPos < 0 && i < decimals; ++digPos)
            w[i++] = '0';
        for (; i < decimals; ++i)
            w[i] = *dig ? *dig++ : '0';
    }
}

// `digits` includes the one before the point, so E0 arrives as 1 and gets no separator. 1234 under
// E2 has been rounded to "123" and prints as 1.23E+003.
void AppendScientific(std::string& out, const NumberBuffer& n, int digits, const Culture& c, char expChar) {
    const char* dig = n.digits;
    out += *dig ? *dig++ : '0';
    if (digits != 1) out += c.decimalSeparator;
    while (--digits > 0)
        out += *dig ? *dig++ : '0';
    // Zero has scale 0, which would otherwise give the exponent -1.
    int e = n.digits[0] == 0 ? 0 : n.scale - 1;
    AppendExponent(out, c, e, expChar, 3, true);
}

void AppendGeneral(std::string& out, const NumberBuffer& n, int maxDigits, const Culture& c, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    // Scales from -3 to maxDigits print in plain notation: 0.0001 has scale -3 and stays plain,
    // while 0.00001 has scale -4 and becomes 1E-05.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    const char* dig = n.digits;
    if (digPos > 0) {
        do {
            out += *dig ? *dig++ : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // The decimal separator appears only when a digit or a leading fraction zero follows it.
    if (*dig != 0 || digPos < 0) {
        out += c.decimalSeparator;
        while (digPos < 0) {
            out += '0';
            ++digPos;
        }
        while (*dig)
            out += *dig++;
    }
    if (scientific) AppendExponent(out, c, n.scale - 1, expChar, 2, true);
}

// In these patterns '#' is the place of the number, '-' the culture's negative sign and '$' the
// symbol passed in, which is the percent sign for P formats. The number goes in without a sign, so
// "($#)" turns -1.5 at two decimals into "($1.50)" for a culture using "$" and ".".
void AppendPattern(std::string& out, std::string_view pattern, const NumberBuffer& n, int decimals,
                   const Culture& c, const std::string& symbol) {
    for (char ch : pattern) {
        switch (ch) {
        case '#':
            AppendFixed(out, n, decimals, &c.groupSeparator, c.decimalSeparator);
            break;
        case '-':
            out += c.negativeSign;
            break;
        case '$':
            out += symbol;
            break;
        default:
            out += ch;
            break;
        }
    }
}

// The culture's pattern numbers index these four tables directly, so the order of the entries is
// fixed. The numbers must lie in 0-3 for the positive tables, 0-15 for negative currency and 0-11
// for negative percent.
constexpr std::string_view PosCurrency[] = {"$#", "#$", "$ #", "# $"};
constexpr std::string_view NegCurrency[] = {"($#)", "-$#",  "$-#",  "$#-",  "(#$)", "-#$",  "#-$",   "#$-",
                                            "-# $", "-$ #", "# $-", "$ #-", "$ -#", "#- $", "($ #)", "(# $)"};
constexpr std::string_view PosPercent[] = {"# $", "#$", "$#", "$ #"};
constexpr std::string_view NegPercent[] = {"-# $", "-#$",  "-$#",  "$-#",  "$#-",  "#-$",
                                           "#$-",  "-$ #", "# $-", "$ #-", "$ -#", "#- $"};

// Rounds `n` in place, so a buffer serves for one output. C, F, N and P round at scale + digits,
// which counts decimals after the point, while E and G count significant digits.
void NumberToString(std::string& out, NumberBuffer& n, char fmt, int digits, const Culture& c,
                    std::string_view format) {
    switch (fmt) {
    case 'C':
    case 'c': {
        if (digits < 0) digits = c.currencyDecimalDigits;
        RoundNumber(n, n.scale + digits);
        // Chosen after rounding, because -0.004 at two decimals has become an unsigned zero and
        // takes the positive pattern.
        auto pattern =
            n.negative ? NegCurrency[c.currencyNegativePattern] : PosCurrency[c.currencyPositivePattern];
        AppendPattern(out, pattern, n, digits, c, c.currencySymbol);
        return;
    }
    case 'F':
    case 'f': {
        if (digits < 0) digits = c.numberDecimalDigits;
        RoundNumber(n, n.scale + digits);
        if (n.negative) out += c.negativeSign;
        AppendFixed(out, n, digits, nullptr, c.decimalSeparator);
        return;
    }
    case 'N':
    case 'n': {
        if (digits < 0) digits = c.numberDecimalDigits;
        RoundNumber(n, n.scale + digits);
        if (n.negative) out += c.negativeSign;
        AppendFixed(out, n, digits, &c.groupSeparator, c.decimalSeparator);
        return;
    }
    case 'E':
    case 'e': {
        if (digits < 0) digits = 6;
        // The count in an E format leaves out the digit before the point.
        ++digits;
        RoundNumber(n, digits);
        if (n.negative) out += c.negativeSign;
        AppendScientific(out, n, digits, c, fmt);
        return;
    }
    case 'G':
    case 'g': {
        // "G" and "G0" both take the default digit count of the source type.
        if (digits < 1) digits = n.precision;
        RoundNumber(n, digits);
        if (n.negative) out += c.negativeSign;
        AppendGeneral(out, n, digits, c, fmt == 'G' ? 'E' : 'e');
        return;
    }
    case 'P':
    case 'p': {
        if (digits < 0) digits = c.percentDecimalDigits;
        // Multiplies by 100 through the scale, leaving the digits alone; zero must keep scale 0.
        // For 0.1234 under P1 the scale goes from 0 to 2, three digits are kept and 12.3 is
        // printed.
        if (n.digits[0] != 0) n.scale += 2;
        RoundNumber(n, n.scale + digits);
        auto pattern =
            n.negative ? NegPercent[c.percentNegativePattern] : PosPercent[c.percentPositivePattern];
        AppendPattern(out, pattern, n, digits, c, c.percentSymbol);
        return;
    }
    // A single letter, with or without a count, is taken as a standard specifier, so an unknown
    // one such as "Q" throws and is not printed as a custom pattern.
    default:
        BadFormat(format);
    }
}

// Reads a zero past the end, which lets the pattern scanners look ahead without length checks. A
// NUL inside a pattern therefore ends it as well.
char At(std::string_view s, size_t i) {
    return i < s.size() ? s[i] : '\0';
}

// Start of the pattern section for positive (0), negative (1) or zero (2) values.
size_t FindSection(std::string_view format, int section) {
    // Returns 0 both for the first section and when the wanted one is missing or empty, so the
    // caller falls back to the positive pattern. In "0;(0)" the negative section starts at offset
    // 2, and the zero section, being absent, gives 0.
    if (section == 0) return 0;
    size_t src = 0;
    while (true) {
        char ch = At(format, src++);
        switch (ch) {
        case '\'':
        case '"':
            // Skips quoted text, so a semicolon inside quotes does not end a section. An unclosed
            // quote runs to the end of the pattern.
            while (At(format, src) != 0 && At(format, src++) != ch) {
            }
            break;
        case '\\':
            if (At(format, src) != 0) ++src;
            break;
        case ';':
            if (--section != 0) break;
            if (At(format, src) != 0 && At(format, src) != ';') return src;
            return 0;
        case '\0':
            return 0;
        default:
            break;
        }
    }
}

bool IsPerMille(std::string_view f, size_t i) {
    // The sign takes three bytes in UTF-8, so callers that have read the first one skip two more.
    return f.substr(i, 3) == "\xE2\x80\xB0";
}

// Works in two passes over one section of the pattern. The first counts placeholders and finds
// scaling, grouping and exponent, after which the number is rounded; the second writes the text.
void NumberToCustom(std::string& out, NumberBuffer& n, std::string_view format, const Culture& c) {
    size_t section = FindSection(format, n.digits[0] == 0 ? 2 : n.negative ? 1 : 0);
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust, thousandPos, thousandCount;
    bool thousandSeps, scientific;
    // Runs a second time when rounding leaves zero and the pattern has a zero section. With
    // "0.0;(0.0);nil", -0.001 starts in the negative section, rounds to nothing and restarts in
    // the third, printing "nil". The number is then zero, so there is no third round.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = std::numeric_limits<int>::max();
        lastDigit = 0;
        scaleAdjust = 0;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scientific = false;
        size_t src = section;
        char ch;
        while ((ch = At(format, src++)) != 0 && ch != ';') {
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                // Remembers where the first '0' stands among the placeholders, and below, where
                // the last one ends. Between them a digit is printed even if the number has none.
                if (firstDigit == std::numeric_limits<int>::max()) firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                // A comma counts only after a placeholder and before the point. Adjacent ones are
                // counted together, because commas just before the point each divide by 1000,
                // whereas commas between placeholders ask for grouping.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (At(format, src) != 0 && At(format, src++) != ch) {
                }
                break;
            case '\\':
                if (At(format, src) != 0) ++src;
                break;
            case 'E':
            case 'e':
                // E is an exponent only when a zero follows, directly or after a sign; otherwise
                // it is literal text. The zeros are skipped here so that they are not counted as
                // digit placeholders.
                if (At(format, src) == '0' ||
                    ((At(format, src) == '+' || At(format, src) == '-') && At(format, src + 1) == '0')) {
                    while (At(format, ++src) == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                if (IsPerMille(format, src - 1)) {
                    scaleAdjust += 3;
                    src += 2;
                }
                break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // In "0,," both positions are 1 and the count is 2, so the scale drops by 6 and
            // 5000000 prints as 5. In "#,##0" the comma is at 1 and the point at 4, which turns
            // grouping on.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (n.digits[0] != 0) {
            n.scale += scaleAdjust;
            // An exponent pattern keeps as many digits as it has placeholders. Otherwise the
            // decimals are what counts: 1.239 under "0.00" gives 1 + 3 - 1 = 3 digits, hence
            // "124".
            int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
            RoundNumber(n, pos);
            if (n.digits[0] == 0) {
                size_t zero = FindSection(format, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            n.negative = false;
            n.scale = 0;
        }
        break;
    }

    // From here on both are positions relative to the decimal point, positive to its left. "00.0#"
    // gives firstDigit 2 and lastDigit -1: at least two integer digits and one decimal.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the position of the next digit and counts down to 0 at the point. `adjust` is
        // how many integer digits the number has beyond the placeholders, or lacks if negative:
        // 1234 under "#0" gives digPos 4 and adjust 2.
        digPos = n.scale > decimalPos ? n.scale : decimalPos;
        adjust = n.scale - decimalPos;
    }

    // Positions (counted from the decimal point) after which a group separator goes.
    std::vector<int> sepPos;
    if (thousandSeps && !c.groupSeparator.empty()) {
        // The integer digits that will really be printed, including forced zeros. For seven digits
        // the separators go at positions 3 and 6.
        int total = digPos + (adjust < 0 ? adjust : 0);
        int numDigits = firstDigit > total ? firstDigit : total;
        for (int g = 3; numDigits > g; g += 3)
            sepPos.push_back(g);
    }
    int sepIdx = static_cast<int>(sepPos.size()) - 1;
    auto maybeSeparator = [&] {
        // Called after a digit is written and before digPos moves on, hence the + 1: with a
        // separator due at 6, it follows the digit at position 7. The list is used from its end,
        // the leftmost separator first.
        if (thousandSeps && digPos > 1 && sepIdx >= 0 && digPos == sepPos[static_cast<size_t>(sepIdx)] + 1) {
            out += c.groupSeparator;
            --sepIdx;
        }
    };

    // A separate negative section brings its own sign or brackets, so the culture's sign is added
    // only when the first section is in use.
    if (n.negative && section == 0) out += c.negativeSign;
    bool decimalWritten = false;
    const char* cur = n.digits;
    size_t src = section;
    char ch;
    while ((ch = At(format, src++)) != 0 && ch != ';') {
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // Digits that have no placeholder of their own go out at the first placeholder, so
            // literal text before it stays in front of the whole number.
            while (adjust > 0) {
                out += *cur != 0 ? *cur++ : '0';
                maybeSeparator();
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char d;
            // The number has no digit for this place, so a zero appears only from the first '0'
            // placeholder on: 7 under "000" prints two zeros and then its own digit.
            if (adjust < 0) {
                ++adjust;
                d = digPos <= firstDigit ? '0' : '\0';
            } else {
                // Once the digits run out, zeros continue up to the last '0' placeholder and a
                // later '#' prints nothing: 1.5 under "0.0##" stays 1.5.
                d = *cur != 0 ? *cur++ : digPos > lastDigit ? '0' : '\0';
            }
            if (d != 0) {
                out += d;
                maybeSeparator();
            }
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) break;
            // Written only if a '0' placeholder or a remaining digit follows, so 3 under "0.##"
            // prints "3" with no trailing point.
            if (lastDigit < 0 || (decimalPos < digitCount && *cur != 0)) {
                out += c.decimalSeparator;
                decimalWritten = true;
            }
            break;
        case '%':
            out += c.percentSymbol;
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (At(format, src) != 0 && At(format, src) != ch)
                out += format[src++];
            if (At(format, src) != 0) ++src;
            break;
        case '\\':
            if (At(format, src) != 0) out += format[src++];
            break;
        case 'E':
        case 'e': {
            bool positiveSign = false;
            int i = 0;
            if (scientific) {
                if (At(format, src) == '0') {
                    ++i;
                } else if (At(format, src) == '+' && At(format, src + 1) == '0') {
                    positiveSign = true;
                } else if (At(format, src) == '-' && At(format, src + 1) == '0') {
                } else {
                    out += ch;
                    break;
                }
                while (At(format, ++src) == '0')
                    ++i;
                // However many zeros the pattern has, the exponent is padded to ten digits at
                // most.
                if (i > 10) i = 10;
                // decimalPos digits stand before the point, so that many powers of ten are already
                // shown. 1234 under "0.0E+0" has scale 4 and decimalPos 1, giving 1.2E+3.
                int exp = n.digits[0] == 0 ? 0 : n.scale - decimalPos;
                AppendExponent(out, c, exp, ch, i, positiveSign);
                // The number has one exponent; a later E in the section is copied as literal text
                // together with its sign and zeros.
                scientific = false;
            } else {
                out += ch;
                if (At(format, src) == '+' || At(format, src) == '-') out += format[src++];
                while (At(format, src) == '0')
                    out += format[src++];
            }
            break;
        }
        default:
            if (IsPerMille(format, src - 1)) {
                out += c.perMilleSymbol;
                src += 2;
            } else {
                out += ch;
            }
            break;
        }
    }
}

void FormatNumberBuffer(std::string& out, NumberBuffer& n, char fmt, int digits, std::string_view format,
                        const Culture& c) {
    if (fmt != 0)
        NumberToString(out, n, fmt, digits, c, format);
    else
        NumberToCustom(out, n, format, c);
}

void AppendHex(std::string& out, uint64_t v, bool upper, int minDigits) {
    const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char tmp[20];
    int len = 0;
    do {
        tmp[len++] = hex[v & 0xF];
        v >>= 4;
    } while (v != 0);
    for (int i = len; i < minDigits; ++i)
        out += '0';
    while (len > 0)
        out += tmp[--len];
}

// Integers: D and X print the value directly, the rest go through the digit buffer.
void AppendInteger(std::string& out, uint64_t magnitude, bool negative, uint64_t twosComplement,
                   int precision, std::string_view format, const Culture& c) {
    int digits;
    char fmt = ParseSpecifier(format, digits);
    // Clears the ASCII case bit. A custom pattern has fmt 0, which stays 0 and matches none of the
    // letters below.
    char upper = static_cast<char>(fmt & 0xDF);
    if ((upper == 'G' && digits < 1) || upper == 'D' || upper == 'R') {
        if (negative) out += c.negativeSign;
        AppendDigitsPadded(out, magnitude, digits);
        return;
    }
    if (upper == 'X') {
        // Hex shows the bits, not the sign, so it needs the two's complement value and not the
        // magnitude.
        AppendHex(out, twosComplement, fmt == 'X', digits);
        return;
    }
    NumberBuffer n;
    UnsignedToNumber(magnitude, negative, precision, n);
    FormatNumberBuffer(out, n, fmt, digits, format, c);
}

bool AppendNonFinite(std::string& out, double v, const Culture& c) {
    if (std::isnan(v))
        out += c.nanSymbol;
    else if (std::isinf(v))
        out += v > 0 ? c.positiveInfinitySymbol : c.negativeInfinitySymbol;
    else
        return false;
    return true;
}

// Writes the digits as "0.ddde<scale>" and parses them as T, so a float is compared at float
// precision.
template <class T> bool RoundTrips(const NumberBuffer& n, T value) {
    char buf[64];
    size_t len = 0;
    if (n.negative) buf[len++] = '-';
    buf[len++] = '0';
    buf[len++] = '.';
    for (const char* d = n.digits; *d; ++d)
        buf[len++] = *d;
    buf[len++] = 'e';
    auto r = std::to_chars(buf + len, buf + sizeof buf, n.scale);
    T back{};
    auto res = std::from_chars(buf, r.ptr, back);
    return res.ec == std::errc() && back == value;
}

template <class T>
void AppendFloating(std::string& out, T value, int basePrecision, int extendedPrecision,
                    std::string_view format, const Culture& c) {
    const double v = static_cast<double>(value);
    // Comes before the format is read, so NaN and the infinities print their symbol even with a
    // format that would be rejected for a finite value.
    if (AppendNonFinite(out, v, c)) return;
    int digits;
    char fmt = ParseSpecifier(format, digits);
    char upper = static_cast<char>(fmt & 0xDF);
    if (digits > MaxPrecision) BadFormat(format);
    int precision = basePrecision;
    NumberBuffer n;
    if (upper == 'R') {
        // Tries the short digit count first and takes the longer one if the text would not read
        // back as the same value: 0.1 stays "0.1", while the double sum of 0.1 and 0.2 needs 17
        // digits.
        DoubleToNumber(v, basePrecision, n);
        if (!RoundTrips(n, value)) DoubleToNumber(v, extendedPrecision, n);
        if (n.negative) out += c.negativeSign;
        AppendGeneral(out, n, n.precision, c, 'E'); // "r" too
        return;
    }
    // More digits than the default are converted at the extended precision, 17 for double and 9
    // for float. E counts one digit less than it prints, hence the - 1.
    if (upper == 'E' && digits > basePrecision - 1) precision = extendedPrecision;
    if (upper == 'G' && digits > basePrecision) precision = extendedPrecision;
    if (upper == 'D' || upper == 'X') BadFormat(format);
    DoubleToNumber(v, precision, n);
    n.precision = basePrecision;
    FormatNumberBuffer(out, n, fmt, digits, format, c);
}

void SkipWhite(std::string_view& s) {
    auto white = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (!s.empty() && white(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && white(s.back()))
        s.remove_suffix(1);
}

bool Consume(std::string_view& s, std::string_view token) {
    // An empty token never matches. Without this test, an empty group separator would let the
    // digit loop in TryParseDouble spin without consuming anything.
    if (token.empty() || s.substr(0, token.size()) != token) return false;
    s.remove_prefix(token.size());
    return true;
}

} // namespace

void AppendNumber(std::string& out, int64_t value, std::string_view format, const Culture& culture) {
    // Negates in unsigned arithmetic, because negating the smallest int64_t as a signed value
    // would overflow.
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    AppendInteger(out, mag, value < 0, static_cast<uint64_t>(value), 19, format, culture);
}

void AppendNumber(std::string& out, uint64_t value, std::string_view format, const Culture& culture) {
    AppendInteger(out, value, false, value, 20, format, culture);
}

void AppendNumber(std::string& out, double value, std::string_view format, const Culture& culture) {
    AppendFloating(out, value, DoublePrecision, 17, format, culture);
}

void AppendNumber(std::string& out, float value, std::string_view format, const Culture& culture) {
    AppendFloating(out, value, FloatPrecision, 9, format, culture);
}

std::string ToString(bool value) {
    return value ? "True" : "False";
}

void AppendNumber(std::string& out, int32_t value, std::string_view format, const Culture& culture) {
    uint64_t mag =
        value < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    // Narrowing to uint32_t first keeps a negative value at eight hex digits: -1 under "X" gives
    // FFFFFFFF.
    AppendInteger(out, mag, value < 0, static_cast<uint32_t>(value), 10, format, culture);
}

void AppendNumber(std::string& out, uint32_t value, std::string_view format, const Culture& culture) {
    AppendInteger(out, value, false, value, 10, format, culture);
}

namespace {
// T selects the AppendNumber overload. Built-in types get no argument-dependent lookup, so those
// overloads have to be declared before this template.
template <class T> std::string NumberText(T value, std::string_view format, const Culture& culture) {
    std::string out;
    AppendNumber(out, value, format, culture);
    return out;
}
} // namespace

std::string ToString(int32_t value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}
std::string ToString(int64_t value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}
std::string ToString(uint32_t value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}
std::string ToString(uint64_t value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}
std::string ToString(double value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}
std::string ToString(float value, std::string_view format, const Culture& culture) {
    return NumberText(value, format, culture);
}

bool TryParseDouble(std::string_view text, const Culture& culture, double& out) {
    std::string_view s = text;
    SkipWhite(s);
    if (s.empty()) return false;
    // Only the culture's own symbols, as the runtime reads them ("Infinity" is no number in pt-BR).
    if (s == culture.nanSymbol) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (s == culture.positiveInfinitySymbol) {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    if (s == culture.negativeInfinitySymbol) {
        out = -std::numeric_limits<double>::infinity();
        return true;
    }
    // The runtime lets a number be followed by NUL characters (after any white space).
    s = text;
    while (!s.empty() && s.back() == '\0')
        s.remove_suffix(1);
    SkipWhite(s);
    if (s.empty()) return false;
    // Digits in from_chars' own syntax; the text is unbounded, so is this.
    std::string buf;
    buf.reserve(s.size() + 8);
    bool negative = false;
    // The sign is matched in the culture's spelling but passed on as '-', the one sign from_chars
    // accepts. A positive sign is consumed and left out.
    if (Consume(s, culture.negativeSign))
        negative = true;
    else
        Consume(s, culture.positiveSign);
    if (negative) buf += '-';
    int intDigits = 0, fracDigits = 0;
    // Decimal exponent of the first significant digit, before the written exponent: tells an
    // overflow from an underflow when the value is out of range.
    long leadExponent = 0;
    bool seenNonZero = false;
    // Leading zeros are dropped from the buffer but still count as digits. Group separators are
    // accepted anywhere after the first digit with no check on group size, so with a comma as
    // separator "1,2,34" reads as 1234.
    while (!s.empty()) {
        char ch = s.front();
        if (ch >= '0' && ch <= '9') {
            if (ch != '0') seenNonZero = true;
            if (seenNonZero) {
                ++leadExponent;
                buf += ch;
            }
            ++intDigits;
            s.remove_prefix(1);
        } else if (intDigits > 0 && Consume(s, culture.groupSeparator)) {
        } else {
            break;
        }
    }
    // The count of integer digits becomes an exponent: "1234.5" gives 3. For "0.005" it stays 0
    // here and the fraction loop takes it down to -3.
    if (seenNonZero)
        --leadExponent;
    else
        buf += '0';
    if (Consume(s, culture.decimalSeparator)) {
        buf += '.';
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            if (!seenNonZero) {
                --leadExponent;
                if (s.front() != '0') seenNonZero = true;
            }
            buf += s.front();
            ++fracDigits;
            s.remove_prefix(1);
        }
    }
    // Digits on one side of the point are enough, so with "." as separator ".5" passes, while "."
    // or a lone sign fails.
    if (intDigits + fracDigits == 0) return false;
    long exponent = 0;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        std::string_view e = s.substr(1);
        bool expNegative = false;
        if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
            expNegative = e.front() == '-';
            e.remove_prefix(1);
        }
        if (e.empty() || e.front() < '0' || e.front() > '9') return false;
        while (!e.empty() && e.front() >= '0' && e.front() <= '9') {
            // Stops adding digits once the exponent reaches 100000, which is far beyond the range
            // of a double and keeps `exponent` from overflowing.
            if (exponent < 100000) exponent = exponent * 10 + (e.front() - '0');
            e.remove_prefix(1);
        }
        if (expNegative) exponent = -exponent;
        s = e;
        buf += 'e';
        buf += std::to_string(exponent);
    }
    if (!s.empty()) return false;
    double v = 0;
    auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    // from_chars reports the same error for both directions, so the leading exponent decides:
    // "1e400" has 0 + 400 and fails, "1e-400" has 0 - 400 and reads as zero.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is an error.
        if (leadExponent + exponent >= 0) return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != buf.data() + buf.size()) {
        return false;
    }
    // Zero has no sign once read ("-0" is 0), as in the runtime.
    out = v == 0 ? 0.0 : v;
    return true;
}

bool TryParseFloat(std::string_view text, const Culture& culture, float& out) {
    double v;
    if (!TryParseDouble(text, culture, v)) return false;
    constexpr double largest = std::numeric_limits<float>::max();
    // The text of the largest float lies a hair above it; only what rounds to infinity fails: from
    // halfway to the next power of two (half a unit in the last place, 2^103, above the largest) on.
    constexpr double roundsToInfinity = largest + 0x1p103;
    // An infinity read from the culture's symbol passes by this block and stays infinite.
    if (std::isfinite(v) && std::fabs(v) > largest) {
        if (std::fabs(v) >= roundsToInfinity) return false;
        v = v < 0 ? -largest : largest;
    }
    out = static_cast<float>(v);
    return true;
}

// Takes plain ASCII digits with an optional '-' or '+' and uses no culture, so a group separator
// or a decimal point makes it fail.
bool TryParseInt(std::string_view text, int64_t& out) {
    std::string_view s = text;
    SkipWhite(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    uint64_t mag = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        uint64_t d = static_cast<uint64_t>(ch - '0');
        // Tests before multiplying whether mag * 10 + d still fits in 64 bits.
        if (mag > (UINT64_MAX - d) / 10) return false;
        mag = mag * 10 + d;
    }
    // The negative side reaches one further, to 2^63. Subtracting from 0 in unsigned arithmetic
    // below then gives the smallest int64_t without a signed overflow.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (mag > limit) return false;
    out = negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
    return true;
}

bool TryParseInt32(std::string_view text, int32_t& out) {
    int64_t v;
    // `v` is set only when TryParseInt succeeds, so that call has to stay first in the condition.
    if (!TryParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace engine
