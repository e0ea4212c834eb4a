// Field patterns and texts come from content and from players: any of them must end quickly
// (the match limit) and never crash. Half the inputs are read as tokens of pattern syntax, since
// random bytes seldom compile.
#include "engine/text/Regex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kTokens[] = {"(", ")", "a", "b", "+", "*", "?", "|", "\\d", "[0-9]", "[^a]", "{2,}", "{1,3}",
                               "^", "$", ".", "(?=", "(?!", "(?<=a)", "\\1", "(?<n>", "\\w", "\\s", "ç", "\\K",
                               "(?:", "++", "*?", "\\b", "[\\p{L}]"};
constexpr size_t kTokenCount = sizeof(kTokens) / sizeof(kTokens[0]);
const char kTextAlphabet[] = {'a', 'b', '1', '0', '-', '.', ' ', '@'};
const char* const kReplacements[] = {"$1", "${n}", "$$", "$&", "$`", "$'", "$+", "$_", "${2}", "$", "-", "$10"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string pattern, text, replacement;
    if (data[0] % 2 == 0) {
        std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
        size_t a = input.find('\n');
        pattern = input.substr(0, a);
        std::string rest = a == std::string::npos ? "" : input.substr(a + 1);
        size_t b = rest.find('\n');
        text = rest.substr(0, b);
        replacement = b == std::string::npos ? "" : rest.substr(b + 1);
    } else {
        size_t i = 1;
        size_t tokens = size > 1 ? data[i++] % 24 : 0;
        for (; i < size && tokens > 0; ++i, --tokens)
            pattern += kTokens[data[i] % kTokenCount];
        for (; i < size && text.size() < 200; ++i)
            text += kTextAlphabet[data[i] % sizeof(kTextAlphabet)];
        for (size_t k = 0; k < 3 && k < size; ++k)
            replacement += kReplacements[data[k] % (sizeof(kReplacements) / sizeof(kReplacements[0]))];
    }
    engine::Regex regex(pattern);
    auto outcome = regex.Search(text);
    if (!regex.valid() && outcome != engine::RegexOutcome::Failed) std::abort();
    (void)regex.Replace(text, replacement);
    // Putting every match back as itself gives the text back.
    if (auto same = regex.Replace(text, "$&"); same && *same != text) std::abort();
    if (outcome == engine::RegexOutcome::NoMatch) {
        auto none = regex.Replace(text, "x");
        if (none && *none != text) std::abort();
    }
    return 0;
}
