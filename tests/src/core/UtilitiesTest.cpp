/*
 * Checks three small helpers: the reader of link parameters, a map that can be looked up from both
 * sides, and the resizing of a vector. The link cases are a table of address, expected pairs and
 * whether an error is logged. The other two tests go through a sequence of changes on one
 * container, so their steps depend on those before them.
 */
#include "src/core/ListExtensions.h"
#include "src/core/Map.h"
#include "src/core/UriExtensions.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using Kovalto::Networking::UriExtensions;

class UtilitiesTest : public mirel::test::EngineTest {};

TEST_F(UtilitiesTest, GetParmsReadsQueriesAndReportsMalformedOnes) {
    // Malformed parts do not discard the rest: "flag" without a value and a repeated "a" each log
    // an error, but the good pairs are returned and the first "a" wins. Slashes and question marks
    // are dropped from values, so "A/B?" reads as "AB", and "AB=CD" keeps only "AB".
    struct Case {
        std::string uri;
        std::map<std::string, std::string> expected;
        bool error;
    } cases[] = {
        {"https://mirel.page.link/invite-friends?code=AB12&src=app", {{"code", "AB12"}, {"src", "app"}}, false},
        {"https://mirel.page.link/invite-friends", {}, false},
        {"https://x.y/p?invite_code=A/B?", {{"invite_code", "AB"}}, false},
        {"https://x.y/p?a=1&flag&b=2", {{"a", "1"}, {"b", "2"}}, true},
        {"https://x.y/p?a=1&a=2", {{"a", "1"}}, true},
        {"https://x.y/p?a=1#frag", {{"a", "1"}}, false},
        {"https://x.y/p?code=AB=CD&x=1", {{"code", "AB"}, {"x", "1"}}, false},
    };
    for (auto& c : cases) {
        // Without this, the error count of one case would include those of the cases before it.
        log.Clear();
        EXPECT_EQ(UriExtensions::GetParms(c.uri), c.expected) << c.uri;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1 : 0) << c.uri;
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.uri));
        }
    }
    EXPECT_EQ(UriExtensions::AbsolutePathNormalized("https://mirel.page.link/invite-friends?x=1"), "invite-friends");
    EXPECT_EQ(UriExtensions::NormalizeParameter("a/b&c?d"), "abcd");
}

TEST_F(UtilitiesTest, MapKeepsBothSidesAndRefusesMisuse) {
    Kovalto::Core::Dictionary::Map<std::string, int> map;
    map.Add("a", 1);
    map.Add("b", 2);
    EXPECT_EQ(map.Forward["b"], 2);
    EXPECT_EQ(map.Reverse[1], "a");
    EXPECT_THROW(map.Add("a", 3), std::invalid_argument);
    EXPECT_THROW(map.Add("c", 2), std::invalid_argument); // first side stays, as in the original
    EXPECT_TRUE(map.Forward.Contains("c"));
    map.Remove(std::string("a"));
    EXPECT_FALSE(map.Reverse.Contains(1));
    // An entry can be removed by either side, and the other side goes with it: here the number 2
    // takes "b" away.
    map.Remove(2);
    EXPECT_FALSE(map.Forward.Contains("b"));
    // Removing an unknown key throws and is not ignored.
    EXPECT_THROW(map.Remove(std::string("zz")), std::out_of_range);
}

TEST_F(UtilitiesTest, ResizeShrinksAndGrows) {
    std::vector<int> v{1, 2, 3};
    Kovalto::Core::Extensions::Resize(v, 1);
    EXPECT_EQ(v, std::vector<int>{1});
    Kovalto::Core::Extensions::Resize(v, 3, 7);
    EXPECT_EQ(v, (std::vector<int>{1, 7, 7}));
    // The size is already 3, so the fill value 9 is not used; only newly added places get a fill
    // value.
    Kovalto::Core::Extensions::Resize(v, 3, 9);
    EXPECT_EQ(v, (std::vector<int>{1, 7, 7}));
}
