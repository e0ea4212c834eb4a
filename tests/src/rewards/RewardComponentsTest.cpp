/*
 * Checks the small components that connect the player's record to the level game: restoring
 * completed levels, showing points and lives, storing stars and installing the reward layer. The
 * tests change a local Player and call SignIn, which sets the current user and then raises the
 * login event the components react to. Map puts a recording star store beneath the level map, so a
 * test can see which levels were saved and in what order. Text components refresh per frame, so a
 * frame has to run between a change and its check.
 */
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "game/AudioToggle.h"
#include "game/LevelsMap.h"
#include "src/database/Client_Model.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/rewards/DBProgressLevelStars.h"
#include "src/rewards/LevelRewardLayer.h"
#include "src/rewards/MirelPointsText.h"
#include "src/rewards/PlayerUiManager.h"
#include "src/rewards/PutGameEvent.h"
#include "src/rewards/PutLevelGame.h"
#include "src/storage/MirelSettings.h"
#include "tests/game/Match3Fixture.h"

#include <stdexcept>

using namespace Kovalto;
using Kovalto::DataBase::Player;
using Kovalto::DataBase::User;

namespace {

// Local records only: no database is installed, so writes are logged and skipped.
class RewardComponentsTest : public mirel::test::EngineTest {
protected:
    // The player has an id but is not signed in yet; tests call SignIn when they want that, so the
    // signed-out case can be checked first.
    void SetUp() override {
        EngineTest::SetUp();
        player = std::make_shared<Player>();
        player->SetId("uid-1");
    }
    void SignIn() {
        auto user = std::make_shared<User>(std::make_shared<DataBase::Client_Model>(), player);
        // The user is set before the event is raised, so a listener that looks up the current user
        // finds it.
        User::SetUser(user);
        KovaltoEvents::OnLoginTrigger(user);
    }
    // A map of `levels` levels over an in-memory star store that records saves.
    Match3::LevelsMap* Map(int levels) {
        auto store = std::make_unique<mirel::test::MemoryProgress>();
        // The pointer is taken before ownership moves to LevelsMap, and it is valid only while
        // that store stays installed. The store goes in before the map is created, so the map
        // works on it from the start.
        progress = store.get();
        Match3::LevelsMap::OverrideProgress(std::move(store));
        return engine::GameObject::Create("Map")->AddComponent<Match3::LevelsMap>(levels);
    }
    std::vector<int> SavedLevels() const {
        std::vector<int> levels;
        for (auto& [level, stars] : progress->saves)
            levels.push_back(level);
        return levels;
    }
    std::shared_ptr<Player> player;
    mirel::test::MemoryProgress* progress = nullptr;
};

TEST_F(RewardComponentsTest, PutLevelGameCompletesTheLevelsBeforeTheLastOnStartAndOnEachSignIn) {
    // The stars follow n % 3 + 1, so level 2 gets 3 and level 3 gets 1. Levels 5 and 6 have stars
    // too, which shows that the last level sets the limit and not the stars on record.
    for (int n = 1; n <= 6; ++n)
        player->level_stars[Player::LevelKey(n)] = DataBase::LevelStar(n % 3 + 1);
    auto* map = Map(10);
    auto* put = engine::GameObject::Create("Put")->AddComponent<PutLevelGame>();
    put->lm = engine::Ref<Match3::LevelsMap>(map);
    Frames(1); // nobody signed in: nothing
    EXPECT_TRUE(progress->saves.empty());

    player->last_level = 5;
    SignIn();
    EXPECT_EQ(SavedLevels(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(progress->stars[2], 3);

    // Emptying the records leaves only what the next sign-in saves. With last level 1 there is no
    // level before it, so nothing may be saved.
    progress->stars.clear();
    progress->saves.clear();
    player->last_level = 1;
    SignIn();
    EXPECT_TRUE(progress->saves.empty());

    engine::Destroy(put->gameObject());
    Frames(1);
    player->last_level = 4;
    SignIn(); // the component is gone: its subscription went with it
    EXPECT_TRUE(progress->saves.empty());
}

TEST_F(RewardComponentsTest, PutLevelGameRunsAtStartWhenAlreadySignedIn) {
    player->last_level = 3;
    player->level_stars["level_1"] = DataBase::LevelStar(1);
    player->level_stars["level_2"] = DataBase::LevelStar(2);
    // The login event is raised before the component exists, so the saves can only come from its
    // start. Its lm field is left unset here, yet the two levels still have to reach the map's
    // store.
    SignIn();
    Map(10);
    engine::GameObject::Create("Put")->AddComponent<PutLevelGame>();
    Frames(1);
    EXPECT_EQ(progress->saves, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST_F(RewardComponentsTest, MirelPointsTextShowsAtLeastTwoDigits) {
    SignIn();
    auto* object = engine::GameObject::Create("Points");
    auto* points = object->AddComponent<MirelPointsText>();
    points->text = object->AddComponent<engine::Text>();
    // Shorter values are padded with a zero, as 7 becomes "07", and 123 is left as it is.
    for (auto [value, shown] : std::vector<std::pair<int, std::string>>{{0, "00"}, {7, "07"}, {123, "123"}}) {
        player->mirel_points = value;
        Frames(1);
        EXPECT_EQ(points->text->text, shown);
    }
}

TEST_F(RewardComponentsTest, PlayerUiManagerWritesPointsLivesAndLastLevelEveryFrame) {
    player->mirel_points = 12;
    player->lifes = 3;
    player->last_level = 8;
    SignIn();
    auto* object = engine::GameObject::Create("PlayerUi");
    auto* ui = object->AddComponent<PlayerUiManager>();
    for (auto& text : ui->texts)
        text = engine::GameObject::Create("T", object)->AddComponent<engine::Text>();
    Frames(1);
    EXPECT_EQ(ui->texts[0]->text, "12");
    EXPECT_EQ(ui->texts[1]->text, "3");
    EXPECT_EQ(ui->texts[2]->text, "8");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "uid-1"));

    // The three calls work differently. Lives are added, 3 + 2 = 5; the last level is replaced, 9
    // and not 17; points are booked in the ledger. The 12 points set by hand had no ledger entry,
    // so the new total is 4 and not 16.
    ui->AddPlayerLifes(2);
    ui->AddPlayerLastLevel(9);
    ui->AddPlayerPoints(4);
    Frames(1);
    EXPECT_EQ(ui->texts[0]->text, "4"); // the total is the ledger's sum
    EXPECT_EQ(ui->texts[1]->text, "5");
    EXPECT_EQ(ui->texts[2]->text, "9");
    auto ledger = player->GetExtractPoints().data_extract;
    ASSERT_EQ(ledger.size(), 1u);
    auto& [key, entry] = *ledger.begin();
    EXPECT_EQ(key.rfind("level_", 0), 0u);
    // The search starts at 6, just after "level_", so the rest of the key must be digits.
    EXPECT_EQ(key.find_first_not_of("0123456789", 6), std::string::npos) << key;
    EXPECT_EQ(entry.point_received, 4);
    EXPECT_EQ(entry.desc, "Jogou o level");

    // RestartLevel is expected to load the scene at index 1 of this list, here "main".
    engine::SceneManager::SetBuildList({{"Start", [] {}}, {"main", [] {}}});
    ui->RestartLevel();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 1);
}

TEST_F(RewardComponentsTest, StarStoreReadsAndWritesThePlayersStarsAndCannotClear) {
    DBProgressLevelStars store;
    EXPECT_EQ(store.LoadLevelStarsCount(3), 0); // nobody signed in
    // With nobody signed in there is no record to write to, so the save leaves a warning that
    // names the level and does not throw.
    store.SaveLevelStarsCount(3, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "level 3"));
    SignIn();
    store.SaveLevelStarsCount(3, 2);
    EXPECT_EQ(store.LoadLevelStarsCount(3), 2);
    EXPECT_EQ(player->level_stars.at("level_3").star, 2);
    store.SaveLevelStarsCount(3, 1); // the store writes what it is given; the module keeps the best
    EXPECT_EQ(store.LoadLevelStarsCount(3), 1);
    EXPECT_EQ(store.LoadLevelStarsCount(4), 0);
    EXPECT_THROW(store.ClearLevelProgress(3), std::logic_error);
    // The refused clear must leave the stored stars as they were.
    EXPECT_EQ(store.LoadLevelStarsCount(3), 1);
}

TEST_F(RewardComponentsTest, InstallingTheLayerPutsTheDatabaseStoreUnderTheMap) {
    LevelRewardLayer::Install();
    // A second install has to be harmless: the store and the reward layer must still be the
    // expected types afterwards.
    LevelRewardLayer::Install();
    EXPECT_NE(dynamic_cast<DBProgressLevelStars*>(&Match3::LevelsMap::Progress()), nullptr);
    EXPECT_NE(dynamic_cast<LevelRewardLayer*>(Match3::RewardLayer::Get()), nullptr);
    engine::GameObject::Create("State")->AddComponent<PutGameEvent>(Match3::GameStatus::Playing);
    EXPECT_EQ(Match3::GameState::Get(), Match3::GameStatus::Playing);

    auto* sound = engine::GameObject::Create("Sound")->AddComponent<Match3::AudioToggle>();
    // The icon is wired before the first frame, in which the component starts.
    sound->offIcon = engine::GameObject::Create("Off", sound->gameObject())->ref();
    Frames(1);
    // Switching sound off must not touch the music setting, which is stored separately.
    sound->Toggle();
    EXPECT_FALSE(MirelSettings::IsSound());
    EXPECT_TRUE(MirelSettings::IsMusic());
    sound->Toggle();
    EXPECT_TRUE(MirelSettings::IsSound());
}

} // namespace
