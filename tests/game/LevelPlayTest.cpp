/*
 * Plays levels through the map, the level manager and the menus, and checks what ends up in the
 * star store, the preferences and the game state. A typical test marks levels as completed in the
 * fixture's store, loads the map scene, opens a level on the map, ends it through the level
 * manager and lets frames pass so that menus and scene loads catch up. Further tests cover where
 * level data comes from and when it is read again, video rewards, the life and gem counters, the
 * initialisation routine and the audio toggle. Module hooks stand in for the host application.
 */
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/AudioMixer.h"
#include "game/AudioToggle.h"
#include "game/DailyReward.h"
#include "game/GameState.h"
#include "game/InitScript.h"
#include "game/LevelLoader.h"
#include "game/Lives.h"
#include "game/MapSwitcher.h"
#include "game/MenuFailed.h"
#include "game/ModuleHooks.h"
#include "game/PlayScreen.h"
#include "game/VideoRewardMenu.h"
#include "tests/game/Match3Fixture.h"

#include <filesystem>
#include <fstream>

using namespace Match3;
using mirel::test::Match3Test;

// Level 2 starts with two stars and is won with one. The listener receives the count of this win
// (1), while the store keeps 2 and records no save, because a worse result is not written at all.
TEST_F(Match3Test, AWinStoresTheBestStarsBeforeRaisingTheEventOnce) {
    CompleteUpTo(2, 2);
    auto* map = LoadMap();
    std::vector<std::pair<int, int>> raised;
    LevelManager::OnLevelWon().AddListener([&](int level, int stars) { raised.emplace_back(level, stars); });
    map->OpenLevel(2);
    auto* manager = LevelManager::Instance();
    EXPECT_TRUE(manager->Win(1));
    EXPECT_FALSE(manager->Win(3)); // the level is over: no second event
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(progress->stars[2], 2); // a worse win keeps the best count
    EXPECT_TRUE(progress->saves.empty());
    EXPECT_EQ(layer->wins, std::vector<int>{2});

    map->OpenLevel(3);
    EXPECT_TRUE(manager->Win(7)); // clamped to three
    // winStars is read from the store inside the reward layer's callback, so a 3 here proves that
    // the save came before the notification.
    EXPECT_EQ(layer->winStars.back(), 3);
    map->OpenLevel(250); // beyond the map: played, but no node keeps its stars
    EXPECT_TRUE(manager->Win(2));
    EXPECT_EQ(layer->wins.back(), 250);
    // The only save comes from level 3, although 250 was won too: the fixture's map has ten nodes.
    EXPECT_EQ(progress->saves, (std::vector<std::pair<int, int>>{{3, 3}}));
}

// Win and Lose return false unless a level is being played. Losing leads to PreFailed, where a
// late win is refused, and giving up from there clears the current level and has cost one life in
// total.
TEST_F(Match3Test, WinOutsidePlayAndLosingChangeNoStars) {
    LoadMap();
    auto* manager = LevelManager::Instance();
    EXPECT_FALSE(manager->Win(3));
    EXPECT_FALSE(manager->Lose());
    LevelsMap::Instance()->OpenLevel(1);
    EXPECT_TRUE(manager->Lose());
    EXPECT_EQ(GameState::Get(), GameStatus::PreFailed);
    EXPECT_FALSE(manager->Win(3));
    EXPECT_TRUE(manager->GiveUp());
    EXPECT_EQ(GameState::Get(), GameStatus::Map); // back on the map
    EXPECT_EQ(manager->currentLevel(), 0);
    EXPECT_EQ(Lives::Get(), Lives::kMax - 1);
    EXPECT_TRUE(progress->stars.empty());
    EXPECT_TRUE(layer->wins.empty());
}

// Closing the menu after level 4 stores 5 under OpenLevel and reloads the map scene. The new map
// consumes the request, which is why OpenLevelOnLoad is false again by the time level 5 is
// playing.
TEST_F(Match3Test, ClosingTheWinMenuQueuesTheNextLevelOutsideWaitMode) {
    CompleteUpTo(3);
    auto* map = LoadMap();
    map->OpenLevel(4);
    LevelManager::Instance()->Win(2);
    auto* menu = engine::FindObjectOfType<MenuComplete>();
    ASSERT_TRUE(menu->panel->activeSelf());
    menu->Close();
    // The scene load and the start of the new map need frames to happen; the state cannot be
    // checked straight after Close.
    Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "game");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), 5);
    EXPECT_FALSE(LevelsMap::OpenLevelOnLoad());
    EXPECT_EQ(GameState::Get(), GameStatus::Playing); // the new map opened level 5 directly
    EXPECT_EQ(LevelManager::Instance()->currentLevel(), 5);
}

// With ten levels, closing the menu still stores 11 under OpenLevel. The map has no such node, so
// it clears the request without starting anything and the current level stays 0.
TEST_F(Match3Test, ClosingTheWinMenuAfterTheMapsLastLevelStaysOnTheMap) {
    CompleteUpTo(levelCount - 1);
    auto* map = LoadMap();
    map->OpenLevel(levelCount);
    LevelManager::Instance()->Win(3);
    engine::FindObjectOfType<MenuComplete>()->Close();
    Frames(2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), levelCount + 1);
    EXPECT_FALSE(LevelsMap::OpenLevelOnLoad());
    EXPECT_NE(GameState::Get(), GameStatus::Playing); // no level beyond the map was started
    EXPECT_EQ(LevelManager::Instance()->currentLevel(), 0);
}

// In wait mode no next level is queued, so OpenLevel still holds the 7 that was just played.
// Levels up to 9 are completed beforehand, so level 8 is unlocked and a lock cannot be the reason
// that nothing opens.
TEST_F(Match3Test, ClosingTheWinMenuInWaitModeOnlyReturnsToTheMap) {
    CompleteUpTo(9);
    auto* map = LoadMap();
    layer->waitMode = true;
    map->OpenLevel(7);
    LevelManager::Instance()->Win(3);
    engine::FindObjectOfType<MenuComplete>()->Close();
    Frames(2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel"), 7);
    EXPECT_NE(GameState::Get(), GameStatus::Playing);
    EXPECT_EQ(LevelManager::Instance()->currentLevel(), 0);
}

// Level 1 exists in all three sources with a different move count (99 in the pack, 11 built in, 31
// in the combined list), so the moves tell which source answered.
TEST_F(Match3Test, LevelLoaderPrefersThePackThenBuiltInThenTheCombinedList) {
    engine::Resources::Add("Levels/Level_1", {{"number", 1}, {"moves", 11}});
    engine::Resources::Add("Levels/LevelScriptable",
                           {{"levels", {{{"number", 1}, {"moves", 31}}, {{"number", 2}, {"moves", 32}}}}});
    ModuleHooks::Get().levelFromPack = [](int level) -> std::optional<nlohmann::json> {
        if (level == 1) return nlohmann::json{{"number", 1}, {"moves", 99}};
        // An empty result means that the pack lacks this level, and the loader goes on to the next
        // source.
        return std::nullopt;
    };
    EXPECT_EQ(LevelLoader::Load(1)->moves, 99);
    EXPECT_EQ(LevelLoader::Load(1, LevelSource::BuiltInOnly)->moves, 11);
    // With this preference set, a plain Load skips the pack just as BuiltInOnly does: the answer
    // changes from 99 to 11.
    engine::PlayerPrefs::SetInt("OpenLevelTest", 1);
    EXPECT_EQ(LevelLoader::Load(1)->moves, 11);

    // A level number of 0 is rejected. The loader logs the error with the resource path and goes
    // on to the combined list, where (500 - 1) % 2 = 1 picks the second entry with its 32 moves.
    // The result carries the requested number 500, not the entry's own 2.
    engine::Resources::Add("Levels/Level_500", {{"number", 0}}); // unreadable: falls through
    auto beyond = LevelLoader::Load(500);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->number, 500);
    EXPECT_EQ(beyond->moves, 32); // 500th of a two-level list, taken in turn
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Levels/Level_500"));
    EXPECT_FALSE(LevelLoader::Load(0));
}

// Reading goes through a cache that depends on changes made through the resource store, not on
// file times. Whoever edits level files at run time has to touch the store before the new contents
// are seen.
TEST_F(Match3Test, BuiltInLevelFilesAreReadOnceUntilTheResourcesChange) {
    const std::string root = TempDir("resources");
    std::filesystem::create_directories(root + "/Levels");
    auto write = [&](int level, int moves) {
        std::ofstream(root + "/Levels/Level_" + std::to_string(level) + ".json")
            << nlohmann::json{{"number", level}, {"moves", moves}}.dump();
    };
    write(1, 11);
    write(2, 12);
    engine::Resources::SetRoot(root);
    EXPECT_EQ(LevelLoader::BuiltInLevelCount(), 2);
    EXPECT_EQ(LevelLoader::Load(1)->moves, 11);
    // The miss for level 3 matters too: it is still a miss below, after the file has appeared on
    // disk.
    EXPECT_FALSE(LevelLoader::Load(3));
    // The files change on disk behind the store's back: the map and the levels keep what was read.
    write(1, 21);
    write(3, 13);
    EXPECT_EQ(LevelLoader::BuiltInLevelCount(), 2);
    EXPECT_EQ(LevelLoader::Load(1)->moves, 11);
    EXPECT_FALSE(LevelLoader::Load(3));
    // Any change of the store reads them again.
    engine::Resources::Add("Levels/Level_4", {{"number", 4}, {"moves", 14}});
    // One Add drops everything that was cached. The count becomes 4 from files 1 to 3 plus the
    // added level 4, and level 1 now shows the rewritten 21 moves.
    EXPECT_EQ(LevelLoader::BuiltInLevelCount(), 4);
    EXPECT_EQ(LevelLoader::Load(1)->moves, 21);
    EXPECT_EQ(LevelLoader::Load(3)->moves, 13);
    EXPECT_EQ(LevelLoader::Load(4)->moves, 14);
}

// Runs against the real shipped data, so a broken level file or a missing level number fails here.
TEST_F(Match3Test, ShippedResourcesNameTheMapSceneAndHoldLevels) {
    EXPECT_EQ(MapSwitcher::Load().mapScene, "game");
    int count = LevelLoader::LevelCount();
    EXPECT_GE(count, 2);
    for (int n = 1; n <= count; ++n) {
        auto level = LevelLoader::Load(n, LevelSource::BuiltInOnly);
        ASSERT_TRUE(level) << n;
        // Thresholds are inclusive: reaching the third one gives three stars, and one point below
        // the first gives none.
        EXPECT_EQ(level->StarsFor(level->starScores[2]), 3);
        EXPECT_EQ(level->StarsFor(level->starScores[0] - 1), 0);
    }
    // A level that could not be read would be logged as an error and might still be served from
    // another source; the count catches that case.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// An added resource takes precedence over the shipped one at the same path, and ClearAdded
// uncovers the shipped one again. Both count as store changes, so the remembered scene name is
// dropped each time.
TEST_F(Match3Test, TheMapSceneIsReadOnceUntilTheStoreChanges) {
    EXPECT_EQ(MapSwitcher::Load().mapScene, "game");
    engine::Resources::Add(MapSwitcher::kPath, {{"$type", MapSwitcher::kAssetType}, {"mapScene", "other"}});
    EXPECT_EQ(MapSwitcher::Load().mapScene, "other");
    engine::Resources::ClearAdded();
    EXPECT_EQ(MapSwitcher::Load().mapScene, "game");
}

// The hook only keeps the completion callback in pending, so the test decides when a video ends
// and whether it was earned.
TEST_F(Match3Test, VideoMenusGrantOnlyAnEarnedReward) {
    auto* object = engine::GameObject::Create("GemsShop");
    auto* shop = object->AddComponent<VideoRewardMenu>();
    shop->menuName = "GemsShop";
    shop->amount = 25;
    // Without a video hook there is nothing to show, and WatchVideo reports false.
    EXPECT_FALSE(shop->WatchVideo());
    std::function<void(bool)> pending;
    ModuleHooks::Get().showRewardedVideo = [&](std::function<void(bool)> done) { pending = std::move(done); };
    ASSERT_TRUE(shop->WatchVideo());
    // An unearned video grants nothing and leaves the menu open, so the player can try again, as
    // the next call does.
    pending(false);
    EXPECT_EQ(Gems::Get(), 0);
    EXPECT_TRUE(object->activeSelf());
    ASSERT_TRUE(shop->WatchVideo());
    pending(true);
    EXPECT_EQ(Gems::Get(), 25);
    EXPECT_FALSE(object->activeSelf());

    // Lives start at the maximum, so two are spent first; otherwise the reward would have no
    // visible effect.
    Lives::Spend();
    Lives::Spend();
    auto* liveShop = engine::GameObject::Create("LiveShop")->AddComponent<VideoRewardMenu>();
    liveShop->reward = VideoReward::Lives;
    ASSERT_TRUE(liveShop->WatchVideo());
    pending(true);
    EXPECT_EQ(Lives::Get(), Lives::kMax);

    auto* boosterObject = engine::GameObject::Create("Booster");
    auto* booster = boosterObject->AddComponent<VideoRewardMenu>();
    booster->reward = VideoReward::Booster;
    booster->boosterName = "Bomb";
    // For a booster the amount is its price in gems: 25 - 20 leaves 5 and adds one Bomb. The
    // second video finds 5 gems against a price of 20.
    booster->amount = 20;
    ASSERT_TRUE(booster->WatchVideo());
    pending(true);
    EXPECT_EQ(Boosters::Count("Bomb"), 1);
    EXPECT_EQ(Gems::Get(), 5);
    boosterObject->SetActive(true);
    ASSERT_TRUE(booster->WatchVideo());
    pending(true); // too few gems: nothing bought, the menu stays
    EXPECT_EQ(Boosters::Count("Bomb"), 1);
    EXPECT_EQ(Gems::Get(), 5);
    EXPECT_TRUE(boosterObject->activeSelf());
}

// Lives start full: exactly kMax spends succeed and the next one is refused. Adding 9 to an empty
// counter stops at kMax, while gems have to cover the whole price or nothing is taken.
TEST_F(Match3Test, CountersAndDailyDayLiveInPlainPreferences) {
    EXPECT_EQ(DailyReward::LatestDay(), 0);
    DailyReward::SetLatestDay(4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LatestDay"), 4);
    for (int i = 0; i < Lives::kMax; ++i)
        EXPECT_TRUE(Lives::Spend());
    EXPECT_FALSE(Lives::Spend());
    Lives::Add(9);
    EXPECT_EQ(Lives::Get(), Lives::kMax);
    EXPECT_FALSE(Gems::Spend(1));
    Gems::Add(3);
    EXPECT_TRUE(Gems::Spend(3));
    EXPECT_EQ(Gems::Get(), 0);
}

namespace {
// Counts one step per frame and never finishes by itself, so it stops only when its owner goes. It
// writes through the pointer, and the counter therefore has to outlive the routine.
engine::Routine Forever(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::NextFrame();
    }
}
} // namespace

// The component starts the routine that the hook returns and ties it to its own lifetime. One step
// runs during AddComponent and one in each of three frames, which gives 4.
TEST_F(Match3Test, InitialisationHookRunsAsARoutineOfTheComponent) {
    int steps = 0;
    ModuleHooks::Get().initialize = [&steps] { return Forever(&steps); };
    auto* object = engine::GameObject::Create("Init");
    object->AddComponent<InitScript>();
    EXPECT_EQ(steps, 1); // runs at once, up to its first wait
    Frames(3);
    EXPECT_EQ(steps, 4);
    engine::Destroy(object);
    Frames(1); // destruction happens at the end of this frame
    // The count is taken after the frame of the destruction, because the routine may still step
    // once in it. From here on it must not move.
    int atDestruction = steps;
    Frames(3);
    EXPECT_EQ(steps, atDestruction);
}

// A toggle keeps three things in step: the mixer parameter, the preference named after the
// channel, and the visuals. Mixer and preference both hold -80 when off and 1 when on, and the
// hook hears the new state at each switch.
TEST_F(Match3Test, AudioTogglesFlipTheMixerIconAndGraphicAndKeepTheVolume) {
    std::vector<std::pair<AudioChannel, bool>> switched;
    ModuleHooks::Get().audioSwitched = [&](AudioChannel c, bool on) { switched.emplace_back(c, on); };
    auto* object = engine::GameObject::Create("Music");
    auto* toggle = object->AddComponent<AudioToggle>();
    toggle->channel = AudioChannel::Music;
    toggle->graphic = object->AddComponent<engine::Image>();
    toggle->offIcon = engine::GameObject::Create("Off", object)->ref();
    // The fields were set after AddComponent, so a frame has to pass before the component shows
    // its state through them.
    Frames(1);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FALSE(toggle->offIcon->activeSelf());

    float volume = 0;
    toggle->Toggle();
    EXPECT_TRUE(engine::AudioMixer::Named("Match3").GetFloat("MusicVolume", volume));
    EXPECT_EQ(volume, -80);
    EXPECT_TRUE(toggle->offIcon->activeSelf());
    EXPECT_FALSE(toggle->graphic->enabled);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Music"), -80);
    toggle->Toggle();
    EXPECT_TRUE(engine::AudioMixer::Named("Match3").GetFloat("MusicVolume", volume));
    EXPECT_EQ(volume, 1);
    EXPECT_TRUE(toggle->graphic->enabled);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Music"), 1);
    EXPECT_EQ(switched, (std::vector<std::pair<AudioChannel, bool>>{{AudioChannel::Music, false},
                                                                    {AudioChannel::Music, true}}));
    // The default of 99 comes back because no value was ever stored for Sound: switching Music
    // leaves the other channel alone.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sound", 99), 99);
}

// The lose menu: retry spends a life and plays the same level again while another life is left;
// giving up spends one and leaves for the map. The play screen shows while a level is open.
TEST_F(Match3Test, TheLoseMenuRetriesWhileALifeIsLeftAndGivesUpToTheMap) {
    LoadMap();
    auto* manager = LevelManager::Instance();
    auto* screenObject = engine::GameObject::Create("Play");
    auto* playPanel = engine::GameObject::Create("Panel", screenObject);
    auto* losePanel = engine::GameObject::Create("Lose", screenObject);
    auto* screen = screenObject->AddComponent<PlayScreen>();
    screen->panel = playPanel->ref();
    // The {0} is replaced by the level number, and the text around it, accents included, is kept.
    screen->levelFormat = "Jogando nível {0}";
    screen->levelText = engine::GameObject::Create("Level", playPanel)->AddComponent<engine::Text>();
    screen->livesText = engine::GameObject::Create("Lives", playPanel)->AddComponent<engine::Text>();
    auto* menu = screenObject->AddComponent<MenuFailed>();
    menu->panel = losePanel->ref();
    menu->retryButton = engine::Ref<engine::Button>(
        engine::GameObject::Create("Retry", losePanel)->AddComponent<engine::Button>());
    // Both components got their panels after being added; this frame lets them hide the panels
    // while no level is open.
    Frames(1);
    EXPECT_FALSE(playPanel->activeSelf());
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_FALSE(manager->Retry()); // no level lost

    LevelsMap::Instance()->OpenLevel(3);
    Frames(1);
    EXPECT_TRUE(playPanel->activeSelf());
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_EQ(screen->levelText->text, "Jogando nível 3");
    EXPECT_EQ(screen->livesText->text, "5");

    std::vector<int> lost;
    LevelManager::OnLevelLost().AddListener([&](int level) { lost.push_back(level); });
    // Runs with 5, 4, 3 and 2 lives. Each retry takes one, so the last pass ends with a single
    // life left and the level still playing.
    for (int lives = Lives::kMax; lives > 1; --lives) {
        ASSERT_TRUE(manager->Lose());
        Frames(1);
        EXPECT_TRUE(losePanel->activeSelf());
        EXPECT_TRUE(menu->retryButton->interactable);
        // Retry changes state, level and lives at once, but the panel and the lives text follow on
        // the next frame.
        menu->Retry();
        EXPECT_EQ(GameState::Get(), GameStatus::Playing);
        EXPECT_EQ(manager->currentLevel(), 3);
        EXPECT_EQ(Lives::Get(), lives - 1);
        Frames(1);
        EXPECT_FALSE(losePanel->activeSelf());
        EXPECT_EQ(screen->livesText->text, std::to_string(lives - 1));
    }
    // The last life: only giving up is left.
    ASSERT_TRUE(manager->Lose());
    Frames(1);
    // The rule is enforced twice: the button is disabled, and the manager refuses a retry by
    // itself without taking the life. Giving up then spends it, down to 0.
    EXPECT_FALSE(menu->retryButton->interactable);
    EXPECT_FALSE(manager->Retry());
    EXPECT_EQ(Lives::Get(), 1);
    menu->GiveUp();
    EXPECT_EQ(GameState::Get(), GameStatus::Map);
    EXPECT_EQ(Lives::Get(), 0);
    // Four losses in the loop plus the final one; retrying does not suppress the event for a later
    // loss of the same level.
    EXPECT_EQ(lost, (std::vector<int>{3, 3, 3, 3, 3}));
    Frames(1);
    EXPECT_FALSE(playPanel->activeSelf());
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_TRUE(layer->wins.empty());
}
