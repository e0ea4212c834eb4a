// Level containers come from downloaded packs: a damaged number is refused, never narrowed.
#include "game/LevelContainer.h"

#include <gtest/gtest.h>

namespace {

// The baseline is a valid level, and a damaged case below replaces one value in a fresh copy of
// it, so a throw can only come from that value.
nlohmann::json Level() {
    return {{"number", 1}, {"rows", 9}, {"columns", 9}, {"moves", 30}, {"starScores", {920, 1840, 2760}}};
}

TEST(LevelContainerTest, NumbersOutsideTheIntRangeOrNotWholeAreRefused) {
    // 2147483648 is one above the int maximum and -2147483649 one below the minimum.
    // 18446744073709551615 would turn into -1 if it were narrowed to int.
    const std::vector<std::pair<std::string, nlohmann::json>> damaged = {
        {"number", 1e300},
        {"moves", 2147483648LL},
        {"rows", -2147483649LL},
        {"columns", 9.5},
        {"moves", "30"},
        {"number", 18446744073709551615ULL},
    };
    for (const auto& [key, value] : damaged) {
        auto json = Level();
        json[key] = value;
        EXPECT_THROW(Match3::LevelContainer::FromJson(json), std::invalid_argument) << key << " = " << value;
    }
    auto stars = Level();
    stars["starScores"][1] = 1.840999e45;
    EXPECT_THROW(Match3::LevelContainer::FromJson(stars), std::invalid_argument);
}

TEST(LevelContainerTest, WholeNumbersAreReadEvenWhenWrittenWithAFraction) {
    auto json = Level();
    // 25.0 is held as a floating-point JSON number but has no fractional part, so it is accepted
    // where 9.5 is not.
    json["moves"] = 25.0;
    json["starScores"] = {100, 200.0, 2147483647};
    auto level = Match3::LevelContainer::FromJson(json);
    EXPECT_EQ(level.moves, 25);
    EXPECT_EQ(level.starScores[1], 200);
    EXPECT_EQ(level.starScores[2], 2147483647);
    // A score equal to the third threshold already earns the third star.
    EXPECT_EQ(level.StarsFor(2147483647), 3);
}

} // namespace
