/*
 * Runs the parts of the game that deal with the app store against an embedded store kept in a
 * temporary folder: the update check, the review request, the rate-us window and the version
 * label. The update check and the review are routines run to their end, while the window is opened
 * by a screen waking up or straight through the window manager. What the rate-us window decides is
 * remembered in two preferences, RateUsDate and RateUsAnswer, which later openings consult. The
 * tests look at the store's counters, the preferences and the rendered screen.
 */
#include "content/templates/RateUsWindow.h"
#include "content/templates/Templates.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"
#include "engine/ui/ScreenDump.h"
#include "platform/Services.h"
#include "platform/store/EmbeddedStore.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/Player.h"
#include "src/remote/InAppReview.h"
#include "src/remote/InAppUpdate.h"
#include "src/remote/RateUsManager.h"
#include "src/remote/RateUsModal.h"
#include "src/remote/VersionLevel.h"
#include "src/remote/VersionText.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"
#include "tests/support/EngineTest.h"

#include <optional>

using namespace Kovalto;
using Kovalto::Core::Async::AsyncStaticCoroutine;
using Kovalto::Core::Extensions::PlayerPrefsExtensions;

namespace {

// Finding this text in the rendered screen is how the tests know that the rate-us window is open.
constexpr const char* kHeader = "Gostou do jogo?";

class StoreTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::RegisterTemplates();
        UI::WindowTemplates::Register("RateUsModal", Content::BuildRateUsWindow);
        // The folder is kept so that a second store can be opened on it, as a restarted game would
        // do.
        storeDir = TempDir("store");
        store = std::make_shared<platform::EmbeddedStore>(storeDir);
        platform::Services::SetStore(store);
    }
    // Waits up to ten seconds for the routine to finish. A routine that hangs fails here, but the
    // calling test carries on.
    void Run(engine::Routine routine) {
        bool done = false;
        (void)AsyncStaticCoroutine::StartAsyncCoroutine(std::move(routine), [&] { done = true; });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 10));
    }
    // The screen holding the manager wakes, for a player at `lastLevel`.
    bool RateUsOpensAt(int lastLevel) {
        auto player = std::make_shared<DataBase::Player>();
        player->last_level = lastLevel;
        DataBase::Player::SetPlayer(player);
        auto* screen = engine::GameObject::Create("Home");
        // The object is inactive while the component is added, so levelToShow is set before the
        // manager wakes and reads it.
        screen->SetActive(false);
        screen->AddComponent<RateUsManager>()->levelToShow = 10;
        screen->SetActive(true); // wakes
        RunFor(1);
        bool open = engine::ScreenDump::Render().find(kHeader) != std::string::npos;
        // Window and screen are both removed, and a second passes, so that the next call does not
        // find this call's window still on the screen.
        Manager::WindowManager::CloseWindow(RateUsManager::kWindowName);
        engine::Destroy(screen);
        RunFor(1);
        return open;
    }

    std::string storeDir;
    std::shared_ptr<platform::EmbeddedStore> store;
};

TEST_F(StoreTest, TheUpdateCheckInstallsWhatTheStoreOffersAndPassesOnlyWhenUpToDate) {
    Run(InAppUpdate::CheckForUpdate());
    EXPECT_TRUE(InAppUpdate::IsUpdate);
    EXPECT_EQ(store->installs(), 0);

    // The flag is static and still true from the check above; without the reset the next
    // expectation could not fail.
    InAppUpdate::IsUpdate = false;
    store->SetUpdateMode(platform::StoreUpdateMode::Available);
    Run(InAppUpdate::CheckForUpdate());
    EXPECT_EQ(store->installs(), 1);
    EXPECT_TRUE(InAppUpdate::IsUpdate); // the check after the install found nothing newer
    EXPECT_EQ(store->history().Records().back()["what"], "immediate update installed");

    // A cancelled update leads to a new check, which installs it.
    InAppUpdate::IsUpdate = false;
    store->SetUpdateMode(platform::StoreUpdateMode::Available);
    store->CancelNextUpdate();
    Run(InAppUpdate::CheckForUpdate());
    // One install from the step before and one from the new check; the cancelled attempt does not
    // count.
    EXPECT_EQ(store->installs(), 2);
    EXPECT_TRUE(InAppUpdate::IsUpdate);
}

TEST_F(StoreTest, AnUnavailableStoreShowsTheErrorPopupAndHoldsTheStartUp) {
    store->SetUpdateMode(platform::StoreUpdateMode::Error);
    Run(InAppUpdate::CheckForUpdate());
    // The flag stays false, and that is what holds the start-up back.
    EXPECT_FALSE(InAppUpdate::IsUpdate);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "In App Update Error:ErrorApiNotAvailable"));
    EXPECT_NE(engine::ScreenDump::Render().find("Ops!"), std::string::npos);
    // The mode is kept for the next start.
    EXPECT_EQ(platform::EmbeddedStore(storeDir).UpdateMode(), platform::StoreUpdateMode::Error);
}

TEST_F(StoreTest, AReviewIsShownWhenTheStoreGrantsAFlowAndSilentlyDroppedWhenNot) {
    Run(InAppReview::ReviewRoutine());
    EXPECT_EQ(store->reviewsLaunched(), 1);
    store->SetReviewFails(true);
    // RequestReview hands back nothing to wait for, so a second is run to let the refusal happen.
    // The launch count must stay at one and no error may be logged.
    InAppReview::RequestReview();
    RunFor(1);
    EXPECT_EQ(store->reviewsLaunched(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(StoreTest, RateUsOpensFromItsLevelThenEveryThreeDaysAfterNotNowAndNeverAfterRating) {
    // The threshold of 10 is inclusive: level 9 does not open the window and level 10 does.
    EXPECT_FALSE(RateUsOpensAt(9));
    EXPECT_TRUE(RateUsOpensAt(10));

    // Stores the date as the text that ToString gives, which is also the form the "not now" button
    // leaves behind.
    auto declinedAgo = [](engine::TimeSpan ago) {
        engine::PlayerPrefs::SetString("RateUsDate", (engine::DateTime::Now() - ago).ToString());
    };
    declinedAgo(engine::TimeSpan::FromHours(71));
    EXPECT_FALSE(RateUsOpensAt(10)); // 2 days 23 hours
    declinedAgo(engine::TimeSpan::FromDays(3));
    EXPECT_TRUE(RateUsOpensAt(1)); // once declined, the level no longer matters

    // A date that does not read counts as none: the level decides again.
    engine::PlayerPrefs::SetString("RateUsDate", "not a date");
    EXPECT_FALSE(RateUsOpensAt(9));
    EXPECT_TRUE(RateUsOpensAt(10));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RateUsDate unreadable"));

    PlayerPrefsExtensions::SetBool("RateUsAnswer", true);
    declinedAgo(engine::TimeSpan::FromDays(30));
    // Having rated outranks both other conditions: 30 days have passed and level 50 is far above
    // 10.
    EXPECT_FALSE(RateUsOpensAt(50));
    // Nobody signed in: no level, no window.
    engine::PlayerPrefs::DeleteKey("RateUsDate");
    PlayerPrefsExtensions::SetBool("RateUsAnswer", false);
    DataBase::Player::SetPlayer(nullptr);
    // Asks for the decision alone, on a manager that belongs to no screen, so no window can open.
    EXPECT_FALSE(RateUsManager().IsDue());
}

TEST_F(StoreTest, TheRateButtonOpensTheStorePageForGoodAndNotNowRemembersWhen) {
    // Opens the window directly, past the rules on level and date, and returns its component so
    // that the buttons can be pressed.
    auto open = [&] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag("Game"), "RateUsModal", true, false);
        RunFor(1);
        auto* modal = Manager::WindowManager::currentWindow()->gameObject()->GetComponent<RateUsModal>();
        EXPECT_NE(modal, nullptr);
        return modal;
    };
    open()->notNowButton->Press();
    // Compared right after the press, before RunFor moves the time on.
    EXPECT_EQ(engine::PlayerPrefs::GetString("RateUsDate"), engine::DateTime::Now().ToString());
    RunFor(1);
    EXPECT_EQ(engine::ScreenDump::Render().find(kHeader), std::string::npos);
    // The stored text must read back in the current culture, or the next start would treat it as
    // no date.
    EXPECT_TRUE(
        engine::DateTime::Parse(engine::PlayerPrefs::GetString("RateUsDate"), engine::Culture::Current()));
    EXPECT_FALSE(PlayerPrefsExtensions::GetBool("RateUsAnswer", false));

    open()->rateButton->Press();
    RunFor(1);
    // Comparing the whole list also shows that "not now" opened no page.
    EXPECT_EQ(engine::Application::openedUrls,
              std::vector<std::string>{"market://details?id=com.kovalto.mirel"});
    EXPECT_TRUE(PlayerPrefsExtensions::GetBool("RateUsAnswer", false));
    EXPECT_EQ(engine::ScreenDump::Render().find(kHeader), std::string::npos);
}

TEST_F(StoreTest, TheVersionLabelCarriesTheLevelPackInTwoDigitsOrMore) {
    engine::Application::version = "2.0";
    engine::Application::versionCode = 31;
    struct Case {
        // An empty value means that no pack version has been stored yet. That case has to come
        // first, because a version stored by one case stays for the next.
        std::optional<int> pack;
        const char* label;
    };
    for (auto c : {Case{std::nullopt, "v2.0.31/00"}, Case{5, "v2.0.31/05"}, Case{123, "v2.0.31/123"}}) {
        if (c.pack) VersionLevel::levelsPackVersionCode(*c.pack);
        auto* label = engine::GameObject::Create("Version")->AddComponent<engine::Text>();
        // The label is handed over after the component is added and still gets its text in the
        // next frame. Version 2.0, code 31 and pack 5 give "v2.0.31/05".
        label->gameObject()->AddComponent<VersionText>()->text = label;
        Frames(1);
        EXPECT_EQ(label->text, c.label);
    }
}

} // namespace
