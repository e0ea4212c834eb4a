/*
 * Checks when the home screen promotes another game, which game it picks, and how the window pages
 * through that game's pictures. The promotion and the window share no object reference beyond the
 * list: the chosen index travels through PlayerPrefs, where the tests read it after a home start
 * or write it before opening the window. A first home start has to happen before waiting can make
 * the button appear, because that start begins the interval. Time moves from a fixed instant in
 * whole minutes, so both sides of the interval's limit can be tested.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/ui/Image.h"
#include "src/ads/MirelAdvertisingInternal.h"
#include "src/ads/ModalMeetOtherGames.h"
#include "tests/support/EngineTest.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>

namespace mirel::test {
namespace {

using namespace Kovalto::Ads;

// Texts and sprite names are built from the package, so a failed comparison shows which game was
// used. Sprites are created anew on each call, so no two entries share a logo or a print.
GamesAdvertising Game(const std::string& package, bool isNew = false, int prints = 2) {
    GamesAdvertising game;
    game.nameGame = "Game " + package;
    game.packageName = package;
    game.message = "Play " + package;
    game.isNew = isNew;
    game.logo = std::make_shared<engine::Sprite>();
    game.logo->name = package + "/logo";
    for (int i = 0; i < prints; ++i) {
        game.prints.push_back(std::make_shared<engine::Sprite>());
        game.prints.back()->name = package + "/" + std::to_string(i);
    }
    return game;
}

class OtherGamesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::WallClock::SetNow(engine::SysTime(std::chrono::milliseconds(1772452800000))); // 2026-03-02 12:00 UTC
        engine::WallClock::SetZone("America/Sao_Paulo");
        auto list = std::make_shared<AdvertisingInternalScriptable>();
        list->iconNew = std::make_shared<engine::Sprite>();
        // The tests rely on these positions: index 0 is the running app, index 1 is the only new
        // game, and index 2 has three prints instead of two.
        list->gamesAdvertisings = {Game(engine::Application::identifier), Game("com.maker.bubbles", true),
                                   Game("com.maker.words", false, 3)};
        games = list;
    }
    // Moves on from the current time, so calls add up: 9 and then 1 make 10 minutes.
    void Minutes(int minutes) {
        engine::WallClock::SetNow(engine::WallClock::NowUtc() + std::chrono::minutes(minutes));
    }
    // One start of the home screen; the button's object says whether the promotion shows.
    MirelAdvertisingInternal* StartHome() {
        // Each call builds another Home and leaves earlier ones in place. What one start remembers
        // for the next is therefore what it stored, not state in the component.
        auto* home = engine::GameObject::Create("Home");
        auto* promotion = home->AddComponent<MirelAdvertisingInternal>();
        promotion->advertisingInternal = games;
        promotion->timeToActiveAdvertising = 10;
        auto* button = engine::GameObject::Create("Button", home);
        promotion->btnAdversiting = button->ref();
        promotion->iconImageBtn = engine::Ref<engine::Image>(button->AddComponent<engine::Image>());
        promotion->iconNew =
            engine::Ref<engine::Image>(engine::GameObject::Create("New", button)->AddComponent<engine::Image>());
        // The fields are all assigned by now, so the frame runs with a fully wired component.
        Frames(1);
        return promotion;
    }
    static bool Shown(MirelAdvertisingInternal* p) { return p->btnAdversiting->activeSelf(); }
    // The default of -1 tells "nothing was ever offered" apart from index 0, which is a real
    // entry.
    int Offered() const { return engine::PlayerPrefs::GetInt(MirelAdvertisingInternal::kGameAdvertising, -1); }
    // The window takes its game from the stored index, so a test must write kGameAdvertising
    // before calling this.
    ModalMeetOtherGames* OpenModal() {
        auto* modal = engine::GameObject::Create("Modal")->AddComponent<ModalMeetOtherGames>();
        modal->advertisingInternal = games;
        modal->imageModal = engine::Ref<engine::Image>(modal->gameObject()->AddComponent<engine::Image>());
        modal->txt_header = engine::Ref<engine::Text>(engine::GameObject::Create("H", modal->gameObject())->AddComponent<engine::Text>());
        modal->txt_mensagem = engine::Ref<engine::Text>(engine::GameObject::Create("M", modal->gameObject())->AddComponent<engine::Text>());
        Frames(1);
        return modal;
    }

    std::shared_ptr<AdvertisingInternalScriptable> games;
};

TEST_F(OtherGamesTest, NeverOnTheFirstStartThenOnceTheIntervalHasPassed) {
    EXPECT_FALSE(Shown(StartHome())) << "first start";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MirelAdvertisingInternal::kFirstGamePlay), 1);
    Minutes(9);
    EXPECT_FALSE(Shown(StartHome()));
    // The hidden start at 9 minutes must not have restarted the interval, otherwise this tenth
    // minute would not be enough.
    Minutes(1);
    auto* shown = StartHome();
    EXPECT_TRUE(Shown(shown)) << "10 minutes after the first start";
    EXPECT_EQ(engine::PlayerPrefs::GetString(MirelAdvertisingInternal::kDateAdvertising),
              shown->datetimeNow.ToString())
        << "the interval starts again";
    // Counted from the start that showed the button, 9 minutes is again one too few.
    Minutes(9);
    EXPECT_FALSE(Shown(StartHome()));
}

TEST_F(OtherGamesTest, OnlyOtherGamesAreOfferedAndANewOneWearsTheBadge) {
    // Uses up the first play, which never shows the button, so every start in the loop can show
    // it.
    StartHome();
    std::set<int> offered;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        // Seeding makes each pick repeatable, and the range of seeds has to reach both eligible
        // games for the final set to match.
        engine::Random::InitState(seed);
        // The previous pass restarted the interval, so each pass needs the full 10 minutes again.
        Minutes(10);
        auto* promotion = StartHome();
        ASSERT_TRUE(Shown(promotion));
        offered.insert(Offered());
        // A stored index outside the list makes at() throw instead of reading past the end.
        auto& game = games->gamesAdvertisings.at(Offered());
        EXPECT_EQ(promotion->iconImageBtn->sprite, game.logo);
        EXPECT_EQ(promotion->iconNew->gameObject()->activeSelf(), game.isNew);
        if (game.isNew) { EXPECT_EQ(promotion->iconNew->sprite, games->iconNew); }
    }
    EXPECT_EQ(offered, (std::set<int>{1, 2})) << "never this app, index 0";
}

TEST_F(OtherGamesTest, AListWithOnlyThisAppKeepsTheButtonHidden) {
    games->gamesAdvertisings = {Game(engine::Application::identifier)};
    StartHome();
    // The interval has passed, so the button stays hidden only because no other game exists, and
    // no index is stored either.
    Minutes(10);
    EXPECT_FALSE(Shown(StartHome()));
    EXPECT_EQ(Offered(), -1);
}

TEST_F(OtherGamesTest, AnUnreadableStoredDateCountsAsAFirstPlay) {
    StartHome();
    // The first-play flag from the start above stays set, so only the date is damaged.
    engine::PlayerPrefs::SetString(MirelAdvertisingInternal::kDateAdvertising, "not a date");
    // An hour is well beyond the interval, so the hidden button below comes from the unreadable
    // date and not from too short a wait. That start writes a readable date, from which the next
    // 10 minutes count.
    Minutes(60);
    auto* promotion = StartHome();
    EXPECT_FALSE(Shown(promotion));
    EXPECT_EQ(engine::PlayerPrefs::GetString(MirelAdvertisingInternal::kDateAdvertising),
              promotion->datetimeNow.ToString());
    Minutes(10);
    EXPECT_TRUE(Shown(StartHome()));
}

TEST_F(OtherGamesTest, TheWindowPresentsTheOfferedGameAndItsSlidesWrapAround) {
    engine::PlayerPrefs::SetInt(MirelAdvertisingInternal::kGameAdvertising, 2);
    auto* modal = OpenModal();
    auto& game = games->gamesAdvertisings[2];
    EXPECT_EQ(modal->txt_header->text, game.nameGame);
    EXPECT_EQ(modal->txt_mensagem->text, game.message);
    EXPECT_EQ(modal->imageModal->sprite, game.prints[0]);
    // With three prints, one step back from index 0 gives 2, and one step forward from 2 gives 0.
    modal->SlideShow(-1);
    EXPECT_EQ(modal->index, 2);
    EXPECT_EQ(modal->imageModal->sprite, game.prints[2]) << "previous on the first shows the last";
    EXPECT_TRUE(log.Contains("INDEX:::: 2"));
    modal->SlideShow(1);
    EXPECT_EQ(modal->imageModal->sprite, game.prints[0]) << "next on the last shows the first";
    modal->OpenUrl();
    ASSERT_EQ(engine::Application::openedUrls.size(), 1u);
    EXPECT_EQ(engine::Application::openedUrls[0], "market://details?id=com.maker.words");
}

TEST_F(OtherGamesTest, AStoredIndexTheListNoLongerHasOpensNothing) {
    // The list ends at index 2, so 7 matches no entry. Paging and opening the store must then do
    // nothing rather than use a missing game.
    engine::PlayerPrefs::SetInt(MirelAdvertisingInternal::kGameAdvertising, 7);
    auto* modal = OpenModal();
    EXPECT_EQ(modal->txt_header->text, "");
    modal->SlideShow(1);
    modal->OpenUrl();
    EXPECT_TRUE(engine::Application::openedUrls.empty());
}

TEST_F(OtherGamesTest, TheShippedListHoldsThisAppAndOtherGamesWithScreenshots) {
    auto shipped = AdvertisingInternalScriptable::Shipped();
    int others = 0;
    for (auto& game : shipped->gamesAdvertisings) {
        EXPECT_FALSE(game.prints.empty()) << game.nameGame;
        EXPECT_FALSE(game.packageName.empty()) << game.nameGame;
        // The comparison adds 1 for another package and 0 for this app. At least one is required,
        // since a list holding only this app never shows the button.
        others += game.packageName != engine::Application::identifier;
    }
    EXPECT_GE(others, 1);
    EXPECT_TRUE(shipped->iconNew);
}

} // namespace
} // namespace mirel::test
