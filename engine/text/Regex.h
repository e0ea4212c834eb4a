#pragma once
// Regular expressions over PCRE2 in UTF mode, with the .NET replacement forms the forms use
// ($1, ${name}, $$, $&, $`, $', $+, $_). Every match runs under a match limit, so a hostile
// pattern or text gives up instead of stalling the frame; giving up counts as no match.
// A pattern that does not compile gives an invalid expression that matches nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class RegexOutcome { Match = 0, NoMatch = 1, Failed = 2 };

class Regex {
public:
    // Steps of the matcher's backtracking per match attempt.
    static constexpr uint32_t kMatchLimit = 100000;

    Regex() = default;
    explicit Regex(const std::string& pattern);

    bool valid() const { return _code != nullptr; }
    // Why the pattern did not compile (with the offset), or why the last search failed.
    const std::string& error() const { return _error; }
    const std::string& pattern() const { return _pattern; }

    // A search: the pattern matches somewhere in `text`. Failed: invalid pattern, text that is
    // not UTF-8, or the match limit reached.
    RegexOutcome Search(const std::string& text) const;
    bool IsMatch(const std::string& text) const { return Search(text) == RegexOutcome::Match; }

    // Every match replaced by `replacement` read in the .NET forms; empty when a search failed
    // (the text is then best left as it was).
    std::optional<std::string> Replace(const std::string& text, const std::string& replacement) const;

private:
    struct Code;
    std::shared_ptr<Code> _code;
    std::string _pattern;
    mutable std::string _error;
};

} // namespace engine
