/*
 * Exercises the regex wrapper through its public calls: searching, text encoding, patterns that do
 * not compile, runaway matching and replacement. Trouble is reported in the result and not thrown:
 * a search answers Failed, which is distinct from NoMatch, a replacement comes back as an empty
 * optional, and the reason can be read from the object afterwards.
 */
#include "engine/text/Regex.h"

#include <gtest/gtest.h>

using engine::Regex;
using engine::RegexOutcome;

namespace {

TEST(Regex, SearchFindsAMatchAnywhereUnlessAnchored) {
    EXPECT_TRUE(Regex("[0-9]{3}").IsMatch("abc123def"));
    EXPECT_FALSE(Regex("^[0-9]{3}$").IsMatch("abc123def"));
    EXPECT_TRUE(Regex("^[0-9]{3}$").IsMatch("123"));
    EXPECT_EQ(Regex("x").Search("abc"), RegexOutcome::NoMatch);
}

TEST(Regex, TextIsUtf8) {
    // One character each, so a name of letters with accents matches a letter class.
    EXPECT_TRUE(Regex("^\\w{4}$").IsMatch("João"));
    // Three characters in five bytes, so the dot has to take a whole character.
    EXPECT_TRUE(Regex("^.{3}$").IsMatch("ção"));
    // The byte 0xFF cannot occur in UTF-8. The search fails although an "a" stands before it.
    EXPECT_EQ(Regex("a").Search("a\xff"), RegexOutcome::Failed);
}

TEST(Regex, APatternThatDoesNotCompileMatchesNothing) {
    Regex bad("([0-9]");
    EXPECT_FALSE(bad.valid());
    EXPECT_NE(bad.error().find("offset"), std::string::npos);
    EXPECT_EQ(bad.Search("1"), RegexOutcome::Failed);
    EXPECT_FALSE(bad.Replace("1", "x").has_value());
    // A default-constructed Regex does not act as the empty pattern, which would match here.
    EXPECT_FALSE(Regex().IsMatch(""));
}

TEST(Regex, CatastrophicBacktrackingGivesUpAtTheMatchLimit) {
    // Forty letters can be split among the nested groups in 2^39 ways, and the final "b" defeats
    // each one.
    Regex evil("^(a+)+$");
    std::string text(40, 'a');
    text += 'b';
    EXPECT_EQ(evil.Search(text), RegexOutcome::Failed);
    EXPECT_NE(evil.error().find("limit"), std::string::npos);
    EXPECT_FALSE(evil.Replace(text, "x").has_value());
}

TEST(Regex, ReplacementForms) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* expected;
    };
    // A reference to a group the pattern lacks stays as written, while a group that took no part
    // gives nothing. Empty matches count too: "b*" on "abc" matches before "a", at "b", before "c"
    // and at the end.
    const Case cases[] = {
        {"(\\d{3})(\\d{3})(\\d{3})(\\d{2})", "12345678909", "$1.$2.$3-$4", "123.456.789-09"},
        {"(\\d{5})(\\d{3})", "01001000", "${1}-$2", "01001-000"},
        {"(?<ddd>\\d{2})(\\d+)", "11987654321", "(${ddd}) $2", "(11) 987654321"},
        {"[^0-9]", "123.456.789-09", "", "12345678909"},
        {"b", "abc", "[$&|$`|$'|$_]", "a[b|a|c|abc]c"},
        {"(a)(b)?", "ac", "<$+>", "<>c"},
        {"(a)", "a", "$$1 $9 $10 ${x} ${2} $ $", "$1 $9 $10 ${x} ${2} $ $"},
        {"(a)", "a", "$1$1", "aa"},
        {"x*", "ab", "-", "-a-b-"},
        {"b*", "abc", "-", "-a--c-"},
        {"", "ção", "|", "|ç|ã|o|"},
        {"z", "abc", "-", "abc"},
    };
    for (const auto& c : cases) {
        auto out = Regex(c.pattern).Replace(c.text, c.replacement);
        ASSERT_TRUE(out.has_value()) << c.pattern;
        EXPECT_EQ(*out, c.expected) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, AReplacementThatGrowsWithoutBoundIsRefused) {
    std::string text(3000, 'a');
    // The empty pattern matches at 3001 places and "$_" inserts all 3000 characters at each, about
    // nine million in total.
    EXPECT_FALSE(Regex("").Replace(text, "$_").has_value());
}

} // namespace
