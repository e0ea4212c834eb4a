/*
 * Turns the raw text of a request target into a decoded path and argument list, then hands out
 * single arguments as checked values. ParseTarget cuts the text at its separators first and
 * decodes each piece afterwards, so an escaped "&" or "=" stays data. The Args methods build on
 * one another: Find locates a value, Text checks its presence and size, and the readers of
 * numbers, choices, e-mails and ids start from Text. Failures leave as BadRequest, so a caller
 * that gets a value back can use it without checking again. Money is handled as whole cents, and
 * the last two functions turn it into text or a double.
 */
#include "devserver/BackendQuery.h"

#include <charconv>
#include <fmt/format.h>

namespace mirel::devserver {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one character per round: the lead byte gives the number of continuation bytes, each of
// which adds six bits. The bytes C3 A9 have extra 1, so the lead leaves 3 and the result is (3 <<
// 6) | 0x29 = 0xE9.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // 9 marks a byte that cannot start a character, such as a stray continuation byte.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 9;
        // The length test must precede the inner loop, which reads up to s[i + extra].
        if (extra == 9 || (extra > 0 && i + extra >= s.size())) return false;
        uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 0x2) return false;
            cp = (cp << 6) | (n & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // least is indexed by extra, so C0 80, which decodes to 0 in two bytes, fails against
        // 0x80.
        if (cp < least[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return false;
        i += extra + 1;
    }
    return true;
}

// `what` names the piece in the error messages. Checks run on the decoded bytes, so an escape
// cannot bring in what a literal byte may not.
std::string Decode(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" at the end yields -1 and is refused.
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) throw BadRequest(fmt::format("malformed escape in {}", what));
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked after the loop because the bytes of one character may come from several escapes, as
    // in "%C3%A9".
    if (!IsUtf8(out)) throw BadRequest(fmt::format("{} is not UTF-8", what));
    // The unsigned type matters: bytes from 0x80 up would be negative in a signed char and count
    // as control characters.
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7f) throw BadRequest(fmt::format("{} holds a control character", what));
    return out;
}

} // namespace

std::string Query::Line() const {
    std::string line = path;
    for (auto& [k, v] : args)
        line += " " + k + "=" + v;
    return line;
}

Query ParseTarget(std::string_view target) {
    // The limit applies to the raw text, before any decoding or allocation.
    if (target.size() > 8192) throw BadRequest("request too long", 414);
    Query q;
    auto mark = target.find('?');
    q.path = Decode(target.substr(0, mark), "the path");
    if (q.path.empty() || q.path.front() != '/') throw BadRequest("the path must start with /");
    if (mark == std::string_view::npos) return q;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        // Stray separators, as in "a=1&&b=2" or a trailing "&", are tolerated.
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        std::string name = Decode(piece.substr(0, eq), "an argument name");
        if (name.empty()) throw BadRequest("an argument has no name");
        // "name" and "name=" both give an empty value; whether that is acceptable is decided later
        // by Args::Text.
        std::string value =
            eq == std::string_view::npos ? "" : Decode(piece.substr(eq + 1), "argument " + name);
        // Names are compared decoded, so "a" and "%61" count as the same argument.
        for (auto& [k, v] : q.args)
            if (k == name) throw BadRequest(fmt::format("argument {} is given twice", name));
        q.args.emplace_back(std::move(name), std::move(value));
    }
    return q;
}

// The pointer leads into the Query that Args refers to and is valid as long as that Query lives
// unchanged; nullptr means absent, unlike a present empty value.
const std::string* Args::Find(std::string_view name) const {
    for (auto& [k, v] : _query.args)
        if (k == name) return &v;
    return nullptr;
}

bool Args::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::string Args::Text(std::string_view name, size_t maxLength, bool allowEmpty) const {
    auto* v = Find(name);
    if (!v) throw BadRequest(fmt::format("missing argument {}", name));
    if (v->empty() && !allowEmpty) throw BadRequest(fmt::format("argument {} is empty", name));
    if (v->size() > maxLength)
        throw BadRequest(fmt::format("argument {} is longer than {} bytes", name, maxLength));
    return *v;
}

std::string Args::OptionalText(std::string_view name, size_t maxLength) const {
    return Has(name) ? Text(name, maxLength, true) : "";
}

int64_t Args::Int(std::string_view name, int64_t min, int64_t max) const {
    return ParseWhole(name, Text(name, 32), min, max);
}

int64_t Args::Cents(std::string_view name, int64_t maxCents) const {
    return ParseCents(name, Text(name, 32), maxCents);
}

// from_chars takes a leading minus but no plus sign or spaces, and reports overflow as an error,
// which gets the same message as text that is no number.
int64_t ParseWhole(std::string_view name, const std::string& text, int64_t min, int64_t max) {
    std::string_view digits = text;
    // Decimals travel as "12" or "12.0"; a fraction is not a whole number.
    if (auto dot = digits.find('.'); dot != std::string_view::npos) {
        // Zeros alone may follow the point. "12." has nothing after it, which the search alone
        // would let through, hence the second test.
        if (digits.substr(dot + 1).find_first_not_of('0') != std::string_view::npos ||
            dot + 1 == digits.size())
            throw BadRequest(fmt::format("argument {} must be a whole number, not '{}'", name, text));
        digits = digits.substr(0, dot);
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        throw BadRequest(fmt::format("argument {} must be a whole number, not '{}'", name, text));
    if (value < min || value > max)
        throw BadRequest(fmt::format("argument {} must be between {} and {}, not {}", name, min, max, value));
    return value;
}

// Works on digits instead of a double, so no rounding occurs: "7.5" splits into "7" and "5", the
// fraction is padded to "50", and 7 * 100 + 50 gives 750.
int64_t ParseCents(std::string_view name, const std::string& text, int64_t maxCents) {
    if (text.find(',') != std::string::npos)
        throw BadRequest(fmt::format("argument {} wants a point as decimal separator, not '{}'", name, text));
    auto dot = text.find('.');
    std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // Nine digits at most keep stoll and the multiplication far from overflow. A sign is not a
    // digit, so the result is never negative; ".5" and "5." are refused too.
    bool digitsOnly = !whole.empty() && whole.size() <= 9 &&
                      whole.find_first_not_of("0123456789") == std::string::npos &&
                      fraction.find_first_not_of("0123456789") == std::string::npos && fraction.size() <= 2 &&
                      (dot == std::string::npos || !fraction.empty());
    if (!digitsOnly)
        throw BadRequest(fmt::format("argument {} must be an amount such as 12.50, not '{}'", name, text));
    while (fraction.size() < 2)
        fraction += '0';
    int64_t cents = std::stoll(whole) * 100 + std::stoll(fraction);
    if (cents > maxCents) throw BadRequest(fmt::format("argument {} is above {}", name, ReaisText(maxCents)));
    return cents;
}

// The match is exact, including case. The position can index the same vector, as Withdraw does
// with kKeyTypes.
size_t Args::OneOf(std::string_view name, const std::vector<std::string_view>& names) const {
    std::string text = Text(name, 64);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return i;
    std::string list;
    for (auto n : names)
        list += (list.empty() ? "" : ", ") + std::string(n);
    throw BadRequest(fmt::format("argument {} must be one of {}, not '{}'", name, list, text));
}

std::string Args::Email(std::string_view name) const {
    std::string text = Text(name, 120);
    auto at = text.find('@');
    bool ok = at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
              text.find('.', at + 2) != std::string::npos && text.back() != '.' &&
              text.find(' ') == std::string::npos;
    if (!ok) throw BadRequest(fmt::format("argument {} is not an e-mail address", name));
    return text;
}

std::string Args::Id(std::string_view name) const {
    std::string text = Text(name, 128);
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f)
            throw BadRequest(fmt::format("argument {} must be printable ASCII without spaces", name));
    return text;
}

std::string ReaisText(int64_t cents) {
    // The sign is written apart because -5 / 100 is 0 and would lose it; -5 cents becomes "-0,05".
    return fmt::format("{}{},{:02}", cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100);
}

double Reais(int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

} // namespace mirel::devserver
