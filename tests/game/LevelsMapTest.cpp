/*
 * Checks how the map derives locks, progress and the highest level number from stored stars, and
 * how its nodes open levels. The tests fill the fixture's in-memory star store or its level count
 * first and load the map scene afterwards, because the map reads both while it is built and
 * started. Results are then read from the nodes, the preferences and the calls recorded by the
 * reward layer.
 */
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "game/GameState.h"
#include "game/LevelLoader.h"
#include "game/MapLevel.h"
#include "game/ModuleHooks.h"
#include "tests/game/Match3Fixture.h"

using namespace Match3;
using mirel::test::Match3Test;

// Four completed levels unlock the fifth: nodes 1 to 5 are open and 6 to 10 locked. The reached
// level is thus 5, while the preference and the reward layer get the last completed one, 4.
TEST_F(Match3Test, RefreshLocksByStarsAndRecordsTheLastCompletedLevel) {
    CompleteUpTo(4);
    auto* map = LoadMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Nodes().size(), 10u);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(map->Node(n)->isLocked, n > 5) << n;
    EXPECT_EQ(map->Node(3)->starsCount, 3);
    EXPECT_EQ(map->GetLastestReachedLevel(), 5);
    EXPECT_EQ(LevelsMap::MaxLevel(), 10);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastLevelGame"), 4);
    EXPECT_EQ(layer->refreshes, std::vector<int>{4});
}

TEST_F(Match3Test, AFreshPlayerHasOnlyTheFirstLevelOpen) {
    auto* map = LoadMap();
    EXPECT_EQ(map->GetLastestReachedLevel(), 1);
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastLevelGame", -1), 0);
    EXPECT_EQ(layer->refreshes, std::vector<int>{0});
}

TEST_F(Match3Test, CompleteLevelKeepsTheBestCountAndRefreshes) {
    auto* map = LoadMap();
    map->CompleteLevel(1, 2);
    map->CompleteLevel(1, 1); // fewer stars: kept at 2
    map->CompleteLevel(2, 0); // no stars: nothing stored
    EXPECT_EQ(progress->saves, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(map->GetLastestReachedLevel(), 2);
    // The leading 0 comes from loading the map. Each of the three calls refreshes, including the
    // two that store nothing.
    EXPECT_EQ(layer->refreshes, (std::vector<int>{0, 1, 1, 1}));
}

// The scene is built from levelCount at load time, so a changed count needs a new LoadMap. With 14
// levels the extra last node has number 15, yet the stored maximum is 14.
TEST_F(Match3Test, HighestLevelNumberOnlyGrowsAndIgnoresTheLastLevelNode) {
    LoadMap();
    EXPECT_EQ(LevelsMap::MaxLevel(), 10);
    levelCount = 6; // a smaller map later does not lower it
    LoadMap();
    EXPECT_EQ(LevelsMap::MaxLevel(), 10);
    levelCount = 14;
    auto* map = LoadMap();
    EXPECT_EQ(LevelsMap::MaxLevel(), 14);
    EXPECT_EQ(map->LastLevel()->number, 15);
}

TEST_F(Match3Test, MapGeneratesOneNodePerBuiltInLevelByDefault) {
    // A count of 0 leaves the number of nodes to the map, which asks the loader; the pack hook
    // then overrides it with 40.
    levelCount = 0;
    auto* map = LoadMap();
    EXPECT_EQ(static_cast<int>(map->Nodes().size()), LevelLoader::LevelCount());
    EXPECT_GE(map->Nodes().size(), 2u);
    ModuleHooks::Get().packLevelCount = [] { return 40; };
    map = LoadMap();
    EXPECT_EQ(map->Nodes().size(), 40u);
}

TEST_F(Match3Test, ReleasingAnUnlockedNodeOpensItsLevel) {
    CompleteUpTo(2);
    auto* map = LoadMap();
    // Two completed levels open the map up to level 3, so node 5 is locked and a full press and
    // release leaves the state alone.
    auto* locked = map->Node(5);
    locked->Press();
    locked->Release();
    EXPECT_EQ(GameState::Get(), GameStatus::Main);
    auto* open = map->Node(3);
    open->Release(); // a release without a press does nothing
    EXPECT_EQ(GameState::Get(), GameStatus::Main);
    open->Press();
    open->Release();
    EXPECT_EQ(GameState::Get(), GameStatus::Playing);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), 3);
    EXPECT_EQ(LevelManager::Instance()->currentLevel(), 3);
}

TEST_F(Match3Test, LastLevelNodeOpensARandomLevelAndTellsTheRewardLayer) {
    auto* map = LoadMap();
    auto* last = map->LastLevel();
    ASSERT_NE(last, nullptr);
    // A fixed seed makes the 200 draws repeatable. The number is checked between press and
    // release, since release opens the level that the node shows at that moment.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        last->Press();
        EXPECT_GE(last->number, 1);
        EXPECT_LT(last->number, 600);
        last->Release();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), last->number);
        // Opening a level leaves the map state, so it is restored before the next press.
        GameState::Set(GameStatus::Map);
    }
    EXPECT_EQ(layer->lastLevelPresses, 200);
    EXPECT_EQ(LevelsMap::MaxLevel(), 10);
}

TEST_F(Match3Test, EnteringTheMapStateRaisesTheEventAndTheMapHookEachTime) {
    int events = 0, hooks = 0;
    GameState::OnMapState().AddListener([&] { ++events; });
    ModuleHooks::Get().enteredMap = [&] { ++hooks; };
    // Entering Main or Playing raises nothing, but setting Map while already in Map counts again,
    // hence 2 from two calls.
    GameState::Set(GameStatus::Main);
    GameState::Set(GameStatus::Map);
    GameState::Set(GameStatus::Map);
    GameState::Set(GameStatus::Playing);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(hooks, 2);
    // The numeric values are part of the contract: reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(GameStatus::Main), 0);
    EXPECT_EQ(static_cast<int>(GameStatus::Map), 1);
    EXPECT_EQ(static_cast<int>(GameStatus::Playing), 6);
}
