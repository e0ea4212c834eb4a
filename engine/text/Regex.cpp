/*
 * Compiles a pattern with PCRE2 and searches or rewrites UTF-8 text with it. The constructor
 * either publishes a fully built compiled pattern or leaves the object invalid with an error text,
 * and Search and Replace return at once when there is none. Both run their attempts through the
 * same match context, so the limits set at construction hold for each attempt. Replace walks the
 * text from left to right, copying the stretch before each match, expanding the replacement, and
 * adding the remaining tail at the end.
 */
#include "engine/text/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vector>

namespace engine {
namespace {

// Replacements may repeat the whole text per match; past this the result is refused.
constexpr size_t kMaxReplaceOutput = 1 << 20;

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
}

// Takes the first byte of a character in valid UTF-8. The result is at least 1, which guarantees
// that a caller stepping by it moves forward.
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// ASCII only: a ${name} containing any byte of a multibyte character is not looked up and stays as
// written.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// Owns the PCRE2 objects. Copies of a Regex share one instance through the shared_ptr, and the
// last one to go frees it. Both free functions accept null, so a partly filled instance can be
// destroyed too.
struct Regex::Code {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    uint32_t groups = 0;

    ~Code() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }

    // One attempt from `offset`; rc as pcre2_match gives it.
    int Match(const std::string& text, size_t offset, uint32_t options, pcre2_match_data* data) const {
        return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, options, data,
                           context);
    }
};

Regex::Regex(const std::string& pattern) : _pattern(pattern) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // UTF makes offsets fall on whole characters, and UCP makes classes such as \w and \d follow
    // Unicode properties instead of ASCII.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP, &errorCode, &errorOffset, nullptr);
    if (!code) {
        _error = ErrorText(errorCode) + " at offset " + std::to_string(errorOffset);
        return;
    }
    auto compiled = std::make_shared<Code>();
    compiled->code = code;
    compiled->context = pcre2_match_context_create(nullptr);
    // Returning here destroys the local object, which frees the compiled pattern, and _code stays
    // null so valid() reports false.
    if (!compiled->context) {
        _error = "no memory for the match context";
        return;
    }
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    pcre2_set_depth_limit(compiled->context, kMatchLimit);
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
    _code = std::move(compiled);
}

RegexOutcome Regex::Search(const std::string& text) const {
    if (!_code) return RegexOutcome::Failed;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(_code->code, nullptr);
    if (!data) return RegexOutcome::Failed;
    int rc = _code->Match(text, 0, 0, data);
    pcre2_match_data_free(data);
    if (rc >= 0) return RegexOutcome::Match;
    if (rc == PCRE2_ERROR_NOMATCH) return RegexOutcome::NoMatch;
    _error = ErrorText(rc);
    return RegexOutcome::Failed;
}

std::optional<std::string> Regex::Replace(const std::string& text, const std::string& replacement) const {
    if (!_code) return std::nullopt;
    // One match block serves all attempts, and the smart pointer frees it on each of the early
    // returns below.
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create_from_pattern(_code->code, nullptr), pcre2_match_data_free);
    if (!data) return std::nullopt;
    const uint32_t groups = _code->groups;

    std::string out;
    size_t last = 0;  // end of the text already copied
    size_t start = 0; // where the next attempt begins
    uint32_t options = 0;
    while (start <= text.size()) {
        int rc = _code->Match(text, start, options, data.get());
        options = PCRE2_NO_UTF_CHECK; // the text was checked once, on the first attempt
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) {
            _error = ErrorText(rc);
            return std::nullopt;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
        size_t s = ov[0], e = ov[1];
        // The lengths below are unsigned subtractions, so a start before the copied end or after
        // the match end would wrap to a huge count.
        if (s < last || e < s || e > text.size()) { // \K tricks: refuse rather than guess
            _error = "a match ended before it began";
            return std::nullopt;
        }
        // A group that took no part in the match yields empty text. The offsets belong to the
        // current attempt and are overwritten by the next.
        auto group = [&](uint32_t n) -> std::string {
            if (n > groups || ov[2 * n] == PCRE2_UNSET) return {};
            return text.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]);
        };
        out.append(text, last, s - last);
        // .NET replacement forms; anything else after "$" stays as written.
        for (size_t i = 0; i < replacement.size();) {
            char c = replacement[i];
            if (c != '$' || i + 1 >= replacement.size()) {
                out += c;
                ++i;
                continue;
            }
            char n = replacement[i + 1];
            if (n == '$') {
                out += '$';
                i += 2;
            } else if (n == '&') {
                out += group(0);
                i += 2;
            } else if (n == '`') {
                out.append(text, 0, s);
                i += 2;
            } else if (n == '\'') {
                out.append(text, e, std::string::npos);
                i += 2;
            } else if (n == '+') {
                // The highest-numbered group, or the whole match when the pattern has no groups.
                out += group(groups);
                i += 2;
            } else if (n == '_') {
                out += text;
                i += 2;
            } else if (n >= '0' && n <= '9') {
                size_t j = i + 1;
                uint64_t number = 0;
                while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9') {
                    // Accumulation stops once the number exceeds the group count, so a long run of
                    // digits cannot overflow. With 2 groups, "$15" goes 1, then 15, which is too
                    // large: the "$" is written and "15" follows as plain text.
                    if (number <= groups) number = number * 10 + static_cast<uint64_t>(replacement[j] - '0');
                    ++j;
                }
                if (number <= groups) {
                    out += group(static_cast<uint32_t>(number));
                    i = j;
                } else {
                    out += '$';
                    ++i;
                }
            } else if (n == '{') {
                size_t close = replacement.find('}', i + 2);
                std::string name =
                    close == std::string::npos ? std::string() : replacement.substr(i + 2, close - i - 2);
                // An empty name, from "${}" or a missing brace, fails both tests and leaves the
                // "$" literal.
                bool word = !name.empty();
                bool digits = !name.empty();
                for (char ch : name) {
                    word = word && IsWordChar(ch);
                    digits = digits && ch >= '0' && ch <= '9';
                }
                int number = -1;
                // At most nine digits fit an int, so stoi cannot throw here.
                if (digits && name.size() < 10) {
                    number = std::stoi(name);
                    if (static_cast<uint32_t>(number) > groups) number = -1;
                } else if (word) {
                    number = pcre2_substring_number_from_name(_code->code,
                                                              reinterpret_cast<PCRE2_SPTR>(name.c_str()));
                    if (number < 0) number = -1;
                }
                if (number >= 0) {
                    out += group(static_cast<uint32_t>(number));
                    i = close + 1;
                } else {
                    out += '$';
                    ++i;
                }
            } else {
                out += '$';
                ++i;
            }
        }
        if (out.size() > kMaxReplaceOutput) {
            _error = "the replaced text grew past " + std::to_string(kMaxReplaceOutput) + " bytes";
            return std::nullopt;
        }
        // Only matched text is skipped; a character stepped over after an empty match is copied by
        // the next append. For example, "x*" on "ab" with "-" gives "-a-b-".
        last = e;
        if (e > s) {
            start = e;
        } else {
            // An empty match: the next attempt starts one character on.
            if (s >= text.size()) break;
            start = s + Utf8Length(static_cast<unsigned char>(text[s]));
            if (start > text.size()) start = text.size();
        }
    }
    out.append(text, last, std::string::npos);
    return out;
}

} // namespace engine
