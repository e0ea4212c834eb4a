/*
 * Plays levels on the real map scene and checks what a win pays, what the win menu shows and what
 * reaches the server. A test sets completed levels and the pack size first, then enters the map,
 * because entering is what refreshes the player's last level and decides wait mode. WinLevel opens
 * and wins a level and hands back the menu, whose total is read again after some virtual time.
 * Ledger and Server let a second pass before reading the remote copy, so they check stored data
 * and not the local player. NoMoreLevels holds the state shared by the wait mode tests: waitMode,
 * and forceGainPoints, which lets a win from the last level node pay.
 */
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "game/GameState.h"
#include "game/MapLevel.h"
#include "src/database/SavePoints.h"
#include "src/rewards/NoMoreLevels.h"
#include "tests/src/rewards/RewardsFixture.h"

#include <limits>
#include <set>

using namespace mirel::test;
using Kovalto::NoMoreLevels;

TEST_F(RewardsTest, WinningTheFrontierBooksOnePointUnderItsLevelKeyAndCountsUp) {
    Completed(4);
    // With a factor of 3 in place, a level win that was multiplied would show 3 points instead of
    // 1.
    Kovalto::DataBase::PointsMultiplier::SetSource([] { return 3.f; }); // not for level points
    auto* map = EnterMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(player()->last_level, 4); // the refresh records the last completed level
    EXPECT_EQ(map->GetLastestReachedLevel(), 5);

    auto* menu = WinLevel(5);
    EXPECT_EQ(player()->last_level, 5);
    EXPECT_EQ(player()->mirel_points, 1);
    EXPECT_EQ(Total(menu), "0");
    EXPECT_EQ(Won(menu), "1");
    // The total holds its old value at 0.4 s and has reached the new one by 0.6 s, so the count-up
    // falls between these two reads.
    RunFor(0.4);
    EXPECT_EQ(Total(menu), "0");
    RunFor(0.2);
    EXPECT_EQ(Total(menu), "1");
    EXPECT_EQ(Won(menu), "1");

    auto ledger = Ledger();
    ASSERT_EQ(ledger.size(), 1u) << ledger.dump();
    EXPECT_EQ(ledger["level_5"]["point_received"], 1);
    EXPECT_EQ(ledger["level_5"]["desc"], "");
    EXPECT_EQ(Server("players/" + Uid() + "/mirel_points"), 1);
    EXPECT_EQ(Server("players/" + Uid() + "/last_level"), 5);
    EXPECT_EQ(Server("players/" + Uid() + "/level_stars/level_5/star"), 3);
}

TEST_F(RewardsTest, ReplayingAnOlderLevelBooksNothingAndShowsZero) {
    // Levels 1 to 6 are complete with two stars, so 7 is the frontier. Level 3 lies behind it and
    // pays nothing, but a three-star win there still improves its stars.
    Completed(6, 2);
    EnterMap();
    auto* menu = WinLevel(3, 3);
    EXPECT_EQ(Won(menu), "0");
    RunFor(1);
    EXPECT_EQ(Won(menu), "0");
    EXPECT_EQ(Total(menu), "0");
    EXPECT_EQ(player()->mirel_points, 0);
    // Null means that the ledger node was not created at all, not that it holds an entry of zero
    // points.
    EXPECT_TRUE(Ledger().is_null());
    EXPECT_EQ(player()->last_level, 7);      // the win still moves the frontier to the highest open level
    EXPECT_EQ(player()->GetLevelStar(3), 3); // better stars are kept
}

TEST_F(RewardsTest, ASecondFrontierWinAfterItsKeyExistsBooksNothingYetCountsUp) {
    Completed(2);
    // Books the key in advance, so the frontier win of level 3 meets an entry that is already
    // there. The balance is 1 from here on.
    player()->SetPointsDB(1, "level_3", "");
    RunFor(1);
    EnterMap();
    // Without this, an earlier message could satisfy the log check that follows the win.
    log.Clear();
    auto* menu = WinLevel(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ja obteve esses pontos antes!"));
    EXPECT_EQ(player()->mirel_points, 1);
    // The menu does not depend on the booking: it counts from the balance of 1 up to 2, while the
    // player and the server both stay at 1.
    EXPECT_EQ(Won(menu), "1");
    EXPECT_EQ(Total(menu), "1");
    RunFor(0.6);
    EXPECT_EQ(Total(menu), "2");
    EXPECT_EQ(Ledger().size(), 1u);
    EXPECT_EQ(Server("players/" + Uid() + "/mirel_points"), 1);
}

TEST_F(RewardsTest, ClosingTheWinMenuOpensTheNextLevelWhichPaysToo) {
    Completed(1);
    EnterMap();
    auto* menu = WinLevel(2);
    engine::Button* next = nullptr;
    for (auto* b : engine::FindObjectsOfType<engine::Button>())
        if (b->gameObject()->name == "Continue") next = b;
    ASSERT_NE(next, nullptr);
    (void)menu;
    // The press is followed by frames because it brings in a new map, which then opens level 3.
    // The last level is still 2, since level 3 is open but not won.
    ASSERT_TRUE(next->Press());
    Frames(3);
    EXPECT_EQ(Match3::GameState::Get(), Match3::GameStatus::Playing);
    EXPECT_EQ(Match3::LevelManager::Instance()->currentLevel(), 3);
    EXPECT_EQ(player()->last_level, 2); // the new map's refresh
    // Level 3 is already running, so the win goes straight to the manager; WinLevel would open the
    // level a second time.
    ASSERT_TRUE(Match3::LevelManager::Instance()->Win(1));
    EXPECT_EQ(player()->mirel_points, 2);
    auto ledger = Ledger();
    EXPECT_TRUE(ledger.contains("level_2"));
    EXPECT_TRUE(ledger.contains("level_3"));
}

TEST_F(RewardsTest, WaitModeStartsAtTheLastLevelShowsTheNoticeOnceAndEndsWhenLevelsArrive) {
    // The pack size has to be set before the map is entered. With five levels all completed there
    // is no next level, which is the condition for wait mode.
    MapLevels(5);
    Completed(5);
    EnterMap();
    auto* notice = NoMoreLevels::instance();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(NoMoreLevels::waitMode());
    EXPECT_TRUE(notice->noMoreLevelModal->activeSelf());
    EXPECT_TRUE(notice->lastLevel->activeSelf());
    EXPECT_TRUE(notice->stopSign->activeSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "5 5"));
    EXPECT_NE(engine::ScreenDump::Render().find("Você completou todos os níveis"), std::string::npos);
    ASSERT_EQ(engine::ScreenDump::FindButtons("OK").size(), 1u);
    engine::ScreenDump::FindButtons("OK")[0]->Press();
    EXPECT_FALSE(notice->noMoreLevelModal->activeSelf());
    EXPECT_TRUE(NoMoreLevels::waitMode());

    // Entering the map again builds new objects, so the notice has to be fetched again. The modal
    // stays hidden this time, but the last level node and the stop sign are still shown.
    EnterMap();
    notice = NoMoreLevels::instance();
    EXPECT_FALSE(notice->noMoreLevelModal->activeSelf());
    EXPECT_TRUE(notice->lastLevel->activeSelf());
    EXPECT_TRUE(notice->stopSign->activeSelf());
    EXPECT_EQ(engine::ScreenDump::Render().find("Você completou todos os níveis"), std::string::npos);

    // Five completed levels out of eight leave level 6 as the frontier, so the same entry that
    // would have kept wait mode now ends it.
    MapLevels(8); // a larger level pack arrived
    EnterMap();
    notice = NoMoreLevels::instance();
    EXPECT_FALSE(NoMoreLevels::waitMode());
    EXPECT_FALSE(notice->lastLevel->activeSelf());
    EXPECT_FALSE(notice->noMoreLevelModal->activeSelf());
    EXPECT_EQ(Match3::LevelsMap::Instance()->GetLastestReachedLevel(), 6);
}

TEST_F(RewardsTest, InWaitModeOnlyWinsFromTheLastLevelNodePayEachUnderAFreshKey) {
    MapLevels(5);
    Completed(5);
    EnterMap();
    ASSERT_TRUE(NoMoreLevels::waitMode());

    // Opening level 5 through the map does not set forceGainPoints, so the win counts as a replay
    // and pays nothing.
    auto* menu = WinLevel(5); // an ordinary win of the last level
    EXPECT_EQ(Won(menu), "0");
    EXPECT_EQ(player()->mirel_points, 0);

    std::set<std::string> keys;
    // A fixed seed makes the randomly opened levels repeatable; the check after the loop needs at
    // least one of them to lie above 5.
    engine::Random::InitState(11);
    int highestOpened = 0;
    for (int round = 1; round <= 2; ++round) {
        auto* map = EnterMap();
        // The flag must be down on each new map. If it were left over from the round before, the
        // press below would prove nothing about who sets it.
        ASSERT_FALSE(NoMoreLevels::forceGainPoints);
        auto* button = map->LastLevel()->GetComponent<engine::Button>();
        ASSERT_TRUE(button->Press());
        EXPECT_TRUE(NoMoreLevels::forceGainPoints);
        EXPECT_TRUE(NoMoreLevels::instance()->waitModeStripe->activeSelf());
        // The node opens a random level from 1 to 599, far beyond the five levels on the map.
        int opened = engine::PlayerPrefs::GetInt("OpenLevel");
        EXPECT_GE(opened, 1);
        EXPECT_LT(opened, 600);
        highestOpened = std::max(highestOpened, opened);
        ASSERT_EQ(Match3::GameState::Get(), Match3::GameStatus::Playing);
        ASSERT_TRUE(Match3::LevelManager::Instance()->Win(2));
        menu = engine::FindObjectOfType<Match3::MenuComplete>();
        EXPECT_EQ(Won(menu), "1");
        EXPECT_EQ(player()->mirel_points, round);
        menu->Close(); // wait mode: back to the map without the next level
        Frames(2);
        EXPECT_NE(Match3::GameState::Get(), Match3::GameStatus::Playing);
    }
    auto ledger = Ledger();
    ASSERT_EQ(ledger.size(), 2u) << ledger.dump();
    for (auto& [key, entry] : ledger.items()) {
        // The prefix "level_" is six characters long, so substr(6) is the generated part. Its
        // length is counted in characters, because a byte count would change with the letters
        // drawn.
        ASSERT_EQ(key.rfind("level_", 0), 0u) << key;
        EXPECT_EQ(Utf8Length(key.substr(6)), 27u) << key;
        EXPECT_EQ(entry["point_received"], 1);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 2u);
    // Guards the loop below: had both rounds opened a level within the map, finding no stars above
    // 5 would mean nothing.
    ASSERT_GT(highestOpened, 5);
    for (auto& [key, star] : player()->level_stars) // random levels beyond the map keep no stars
        EXPECT_LE(std::stoi(key.substr(6)), 5) << key;
    EXPECT_EQ(Server("report_daily_points").dump().find("random_level") != std::string::npos, true);

    // Once back on the map the node's favour is gone: an ordinary win pays nothing again.
    menu = WinLevel(4);
    EXPECT_EQ(Won(menu), "0");
    EXPECT_EQ(player()->mirel_points, 2);
}

TEST_F(RewardsTest, TheMapShowsOneLinePerNodeAndOnlyOpenLevelsAsButtons) {
    // Gives one node of each kind that is checked: level 1 won with two stars, level 3 open
    // without stars, level 4 locked.
    Completed(2, 2);
    EnterMap();
    const std::string screen = engine::ScreenDump::Render();
    for (const char* line : {"  [Nível 1 ★★☆]\n", "  [Nível 3 ☆☆☆]\n", "  Nível 4 (bloqueado)\n"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << screen;
    size_t nodeLines = 0;
    // Counts how often the label occurs, moving on one byte after each hit. Comparing with
    // MaxLevel shows that no node is missing or drawn twice.
    for (size_t at = screen.find("Nível "); at != std::string::npos; at = screen.find("Nível ", at + 1))
        ++nodeLines;
    EXPECT_EQ(nodeLines, static_cast<size_t>(Match3::LevelsMap::MaxLevel()));
    EXPECT_EQ(engine::ScreenDump::FindButtons("Nível 3 ☆☆☆").size(), 1u);
    EXPECT_TRUE(engine::ScreenDump::FindButtons("Nível 4 (bloqueado)").empty());

    // A won level shows its stars once the map is back.
    WinLevel(3, 1);
    EnterMap();
    EXPECT_NE(engine::ScreenDump::Render().find("  [Nível 3 ★☆☆]\n"), std::string::npos);
    EXPECT_NE(engine::ScreenDump::Render().find("  [Nível 4 ☆☆☆]\n"), std::string::npos);
}

TEST_F(RewardsTest, ALostLevelFromTheLastLevelNodeEndsItsFavour) {
    MapLevels(5);
    Completed(5);
    EnterMap();
    ASSERT_TRUE(NoMoreLevels::waitMode());
    // Pressing the node raises forceGainPoints. Losing and giving up must lower it again, or the
    // ordinary win of level 5 further down would pay a point.
    ASSERT_TRUE(Match3::LevelsMap::Instance()->LastLevel()->GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(NoMoreLevels::forceGainPoints);
    auto* manager = Match3::LevelManager::Instance();
    ASSERT_TRUE(manager->Lose());
    ASSERT_TRUE(manager->GiveUp());
    EXPECT_EQ(Match3::GameState::Get(), Match3::GameStatus::Map); // back on the map
    EXPECT_FALSE(NoMoreLevels::forceGainPoints);

    auto* menu = WinLevel(5); // an ordinary win afterwards pays nothing
    EXPECT_EQ(Won(menu), "0");
    EXPECT_EQ(player()->mirel_points, 0);
}

TEST_F(RewardsTest, WinningTheLastLevelLeadsToTheNoticeOnTheMapNotToALevelBeyondIt) {
    MapLevels(5);
    // One level short of the end, so level 5 is a normal frontier win that pays, and wait mode
    // starts only after it.
    Completed(4);
    EnterMap();
    ASSERT_FALSE(NoMoreLevels::waitMode());
    auto* menu = WinLevel(5);
    EXPECT_EQ(Won(menu), "1");
    // With no level 6 to open, closing the menu leads back to the map. Current level 0 together
    // with the Map state shows that no level was started.
    menu->Close();
    Frames(2);
    EXPECT_TRUE(NoMoreLevels::waitMode());
    EXPECT_TRUE(NoMoreLevels::instance()->noMoreLevelModal->activeSelf());
    EXPECT_EQ(Match3::GameState::Get(), Match3::GameStatus::Map);
    EXPECT_EQ(Match3::LevelManager::Instance()->currentLevel(), 0);
    EXPECT_EQ(player()->last_level, 5);
    EXPECT_TRUE(Ledger().contains("level_5"));
}

TEST_F(RewardsTest, AFrontierWinAtTheTopOfThePointsRangeBooksNothingAndTheCountUpStaysExact) {
    Completed(2);
    // Ledger and balance both stand at 2147483647, so one more point would not fit an int and the
    // booking is refused. The menu still has to show 2147483648, which needs a wider type for the
    // count-up.
    Kovalto::DataBase::ExtractPoints full;
    full.data_extract.emplace("offerwall_1", Kovalto::DataBase::ExtractData(std::numeric_limits<int>::max()));
    player()->SetExtractPoints(full).SetMirelPoints(std::numeric_limits<int>::max());
    EnterMap();
    auto* menu = WinLevel(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Points booking refused"));
    EXPECT_EQ(player()->mirel_points, std::numeric_limits<int>::max());
    RunFor(0.6);
    EXPECT_EQ(Total(menu), "2147483648"); // as a repeated key would, the screen still counts up
    EXPECT_TRUE(Ledger().is_null());
}
