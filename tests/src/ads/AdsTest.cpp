/*
 * Exercises the ad layer from the facade down to an embedded mediation SDK that the tests control:
 * they decide whether ads fill, finish or close, and what revenue they bring. A manager component
 * initializes the facade, which selects an adapter and a probability table, and the adapter
 * subscribes to the SDK's events. Calls go down through the facade, while rewards, paid
 * impressions and load failures come back as callbacks. Many of these arrive a frame or more
 * later, so the tests run frames between acting and checking. An SDK must be installed before the
 * manager starts, except where its absence is the point.
 */
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameState.h"
#include "game/Lives.h"
#include "game/VideoRewardMenu.h"
#include "platform/Services.h"
#include "platform/ads/EmbeddedAdMediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "src/ads/AdsAPI.h"
#include "src/ads/AdsExampleManager.h"
#include "src/ads/AdsManager.h"
#include "src/ads/AdsSettings.h"
#include "src/ads/BannerBlockClick.h"
#include "src/ads/BannerBlockClickComponent.h"
#include "src/ads/MaxAds.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace mirel::test {
namespace {

using namespace Kovalto::Ads;
using platform::AdFormat;

// Gives each test a fresh SDK but does not start the manager, so a test can first change the fill,
// leave the SDK out or initialize in another way.
class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallSdk();
    }
    void InstallSdk() {
        sdk = std::make_shared<platform::EmbeddedAdMediation>();
        platform::Services::SetAds(sdk);
    }
    // The app's start: the manager initializes the facade and connects the module.
    void StartManager() {
        engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        Frames(2);
    }
    // Null if the facade's current adapter is of another type. It is looked up on each call, so it
    // is valid only after initialization.
    static std::shared_ptr<MaxAds> Adapter() { return std::dynamic_pointer_cast<MaxAds>(AdsAPI::ads()); }
    // Returns the request times in the order the SDK recorded them. The back-off test takes the
    // differences between neighbours as the waits.
    std::vector<double> InterstitialLoads() const {
        std::vector<double> times;
        for (auto& load : sdk->loadRequests())
            if (load.format == AdFormat::Interstitial) times.push_back(load.time);
        return times;
    }

    // Shared with the service registry. After an engine reset it must be replaced through
    // InstallSdk, so that the test and the adapter use the same SDK.
    std::shared_ptr<platform::EmbeddedAdMediation> sdk;
};

TEST_F(AdsTest, TheInterstitialDrawUsesTheKeysProbabilityAndADrawEqualToItShows) {
    // The manager brings its own table of probabilities per key. Initializing with the settings
    // alone gives the default, so "levelMap" changes from 0.6 to 0.5.
    enum class Init { Manager, SettingsOnly };
    struct Case {
        Init init;
        const char* key; // nullptr: the default
        float draw;
        bool shown;
    } cases[] = {
        {Init::Manager, "levelMap", 0.6f, true},     {Init::Manager, "levelMap", 0.61f, false},
        {Init::Manager, "loseGame", 0.3f, true},     {Init::Manager, "loseGame", 0.31f, false},
        {Init::Manager, "noSuchKey", 0.5f, true},    {Init::Manager, "noSuchKey", 0.51f, false},
        {Init::Manager, nullptr, 0.5f, true},        {Init::Manager, "store", 0.0f, true},
        {Init::SettingsOnly, "levelMap", 0.5f, true}, {Init::SettingsOnly, "levelMap", 0.51f, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "(default)") + " draw " + std::to_string(c.draw));
        // Starts each case from nothing, because the facade keeps its adapter and table once
        // initialized. The reset is why the SDK is installed again.
        engine::Engine::Reset();
        InstallSdk();
        if (c.init == Init::Manager)
            StartManager();
        else
            AdsAPI::InitializeAds([](bool) {});
        Frames(2);
        // An interstitial that was not loaded would also not show, so readiness is checked first
        // to leave the draw as the only reason.
        ASSERT_TRUE(sdk->IsInterstitialReady(Adapter()->interstitialPlacementId));
        // Fixes the next draw. The ad shows when the draw is at most the probability: for
        // "loseGame" 0.3 shows and 0.31 does not.
        AdsProbability::QueueDraw(c.draw);
        if (c.key)
            AdsAPI::ShowInterstitialOfProbability(c.key);
        else
            AdsAPI::ShowInterstitialOfProbability();
        EXPECT_EQ(sdk->IsShowing(), c.shown);
    }
}

TEST_F(AdsTest, EnteringTheModulesMapDrawsForTheInterstitial) {
    StartManager();
    AdsProbability::QueueDraw(0.61f);
    Match3::GameState::Set(Match3::GameStatus::Map);
    EXPECT_FALSE(sdk->IsShowing());
    // The status is already Map, so this also shows that setting the same status again triggers
    // another draw.
    AdsProbability::QueueDraw(0.6f);
    Match3::GameState::Set(Match3::GameStatus::Map);
    EXPECT_TRUE(sdk->IsShowing());
    EXPECT_EQ(sdk->showingFormat(), AdFormat::Interstitial);
}

TEST_F(AdsTest, AnAbsentAdapterKeyFallsBackToTheFirstAdapter) {
    auto& settings = AdsSettings::Instance();
    ASSERT_FALSE(settings.adsDictionary.empty());
    EXPECT_EQ(settings.GetAdsObject("NoSuchAdapter"), settings.GetAdsObject());
    std::optional<bool> status;
    AdsAPI::InitializeAds("NoSuchAdapter", [&](bool s) { status = s; });
    // The callback has already run when InitializeAds returns; no frame is needed.
    EXPECT_EQ(status, true);
    EXPECT_EQ(AdsAPI::ads(), settings.GetAdsObject());
    EXPECT_EQ(AdsAPI::probability()->GetProbability("levelMap"), settings.defaultInterstitialProbability);
}

TEST_F(AdsTest, FailedInterstitialLoadsBackOffToSixtyFourSecondsAndASuccessResetsIt) {
    sdk->SetFill(false);
    StartManager();
    // The waits add up to 190 s, 2 + 4 + 8 + 16 + 32 + 64 + 64, so 200 s is enough for the first
    // request and seven retries.
    RunFor(200);
    auto loads = InterstitialLoads();
    ASSERT_GE(loads.size(), 8u);
    // The wait is 2 to the power of the attempt, in seconds, and stops growing at 64.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) // each wait starts when the failure arrives, a frame after the request
        EXPECT_NEAR(loads[i + 1] - loads[i], expected[i], 0.05) << "retry " << i + 1;

    sdk->SetFill(true);
    // Longer than the longest wait, so a retry that can now succeed is certain to fall within it.
    RunFor(65);
    EXPECT_EQ(Adapter()->retryAttempt, 0) << "a successful load resets the counter";
    ASSERT_TRUE(sdk->IsInterstitialReady(Adapter()->interstitialPlacementId));

    // A shown interstitial counts as an attempt too and schedules a load 2 s later.
    size_t before = InterstitialLoads().size();
    double shownAt = engine::Time::unscaledTime;
    AdsAPI::ShowInterstitial();
    EXPECT_EQ(Adapter()->retryAttempt, 1);
    RunFor(3);
    loads = InterstitialLoads();
    ASSERT_EQ(loads.size(), before + 1);
    EXPECT_NEAR(loads.back() - shownAt, 2, 0.05);
    // Closing it loads again at once.
    sdk->Close();
    Frames(2);
    EXPECT_EQ(InterstitialLoads().size(), before + 2);
}

TEST_F(AdsTest, ARewardedVideoAnswersAtOnceAndItsRewardReachesOnlyTheCallbackRegisteredAfterIt) {
    StartManager();
    int lost = 0, rewarded = 0;
    // Registered before the show: showing clears it.
    AdsAPI::SetCallbackRewarded([&](AdsResult) { ++lost; });
    std::optional<AdsStatus> answer;
    AdsAPI::ShowRewardedVideo([&](AdsResult r) { answer = r.adsStatus; });
    EXPECT_EQ(answer, AdsStatus::Success) << "answered inside the call";
    // Has to come after the show, which drops whatever callback was registered before it.
    AdsAPI::SetCallbackRewarded([&](AdsResult r) { rewarded += r.adsStatus == AdsStatus::Success; });
    ASSERT_TRUE(sdk->Finish());
    Frames(2);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(lost, 0);
    // The network delivering the same reward again pays nothing more.
    sdk->RepeatReward();
    Frames(2);
    EXPECT_EQ(rewarded, 1);

    // Closed early: nothing; the next show clears the old registration.
    AdsAPI::ShowRewardedVideo([](AdsResult) {});
    // This callback outlives the closed video. The next show must remove it, or the reward from
    // that show would reach it.
    AdsAPI::SetCallbackRewarded([&](AdsResult) { ++lost; });
    sdk->Close();
    Frames(2);
    AdsAPI::ShowRewardedVideo([](AdsResult) {});
    sdk->Finish();
    Frames(2);
    EXPECT_EQ(lost, 0);

    // No video ready: Unloaded at once, and never a reward.
    sdk->SetFill(false);
    answer.reset();
    AdsAPI::ShowRewardedVideo([&](AdsResult r) { answer = r.adsStatus; });
    EXPECT_EQ(answer, AdsStatus::Unloaded);
    EXPECT_FALSE(sdk->IsShowing());
}

TEST_F(AdsTest, TheLayerIsInitializedOnceAndItsHandlersSubscribedOnce) {
    StartManager();
    StartManager(); // a second start of the first scene (after a logout)
    AdsAPI::InitializeAds(AdsProbability(0.5f), [](bool) {});
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Ads is initialized! True"), 1);
    // The second start leaves no second manager behind, and the listener counts below show that
    // the SDK's events were not subscribed twice either.
    EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(sdk->interstitial.OnAdLoadFailedEvent.ListenerCount(), 1u);
    EXPECT_EQ(sdk->rewarded.OnAdReceivedRewardEvent.ListenerCount(), 1u);
    EXPECT_EQ(Adapter()->BannerShowEvent.Count(), 1u) << "the blocking strip follows the banner once";

    sdk->SetFill(false);
    // With doubled handlers this one failure would count twice and the first retry would wait 4 s
    // instead of 2.
    AdsAPI::ShowInterstitial(); // not ready: a load, which fails
    Frames(2);
    EXPECT_EQ(Adapter()->retryAttempt, 1) << "one failure, one step of back-off";
}

TEST_F(AdsTest, WithoutAnSdkInitializationReportsFalseAndALaterOneSucceeds) {
    platform::Services::SetAds(nullptr);
    StartManager();
    // Initialization has failed, yet the facade counts as initialized because that only means it
    // holds an adapter and a table. The status given to the callback is what tells whether the SDK
    // came up.
    EXPECT_TRUE(log.Contains("Ads is not initialized False"));
    EXPECT_TRUE(AdsAPI::IsInitialized()) << "the facade still holds the adapter and its table";
    EXPECT_EQ(AdsAPI::probability()->GetProbability("levelMap"), 0.6f);

    InstallSdk();
    std::optional<bool> status;
    // The failed attempt must not block this one, and the single listener below shows that the
    // handlers were attached just once in total.
    AdsAPI::InitializeAds(AdsProbability(0.5f), [&](bool s) { status = s; });
    EXPECT_EQ(status, true);
    Frames(2);
    EXPECT_TRUE(sdk->IsInterstitialReady(Adapter()->interstitialPlacementId));
    EXPECT_EQ(sdk->interstitial.OnAdLoadFailedEvent.ListenerCount(), 1u);
}

TEST_F(AdsTest, TheBlockingStripIsTheBannersHeightPlusTen) {
    StartManager();
    auto* strip = BannerBlockClick::bannerBlockImage();
    auto* rect = strip->GetComponent<engine::RectTransform>();
    EXPECT_EQ(strip->parent()->name, "CanvasBlock");
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(1, 0));
    EXPECT_EQ(rect->pivot, engine::Vector2(0.5f, 0));
    AdsAPI::HideBanner();
    EXPECT_FALSE(strip->activeSelf());
    AdsAPI::ShowBanner();
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(rect->sizeDelta, engine::Vector2(10, sdk->GetAdaptiveBannerHeight(-1) + 10));
    // The adaptive height is 180 here, and the extra 10 makes 190.
    EXPECT_EQ(rect->sizeDelta.y, 190);
    AdsAPI::HideBanner();
    EXPECT_FALSE(strip->activeSelf());

    // A manual rectangle takes the place of the adaptive height: 150 + 10 = 160.
    Adapter()->isManualBannerRect = true;
    Adapter()->bannerRect = AdsRect(0, 0, 1080, 150);
    AdsAPI::ShowBanner();
    EXPECT_EQ(rect->sizeDelta.y, 160);
    auto* state = sdk->bannerState(Adapter()->bannerPlacementId);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->shown);
    EXPECT_EQ(state->extraParameters.at("adaptive_banner"), "true");
    EXPECT_EQ(state->backgroundColor, (engine::Color{0, 0, 0, 1}));
}

TEST_F(AdsTest, TheSceneBoundBlockerShowsItsCanvasOnlyOutsideTheIgnoredScenes) {
    engine::SceneManager::SetBuildList({{"main", [] {}}, {"game", [] {}}});
    engine::SceneManager::LoadScene("main");
    Frames(1);
    // The qualified name matters: this is the component in Kovalto, not the class of the same name
    // in Kovalto::Ads that the previous test uses.
    auto* blocker = engine::GameObject::Create("BannerBlockClick")->AddComponent<Kovalto::BannerBlockClick>();
    blocker->ignoreScenes = {"game"};
    blocker->height = 120;
    Frames(1);
    ASSERT_TRUE(blocker->canvasBlock);
    EXPECT_TRUE(blocker->canvasBlock->activeSelf());
    // This strip takes its height as given, without the extra 10 of the other one.
    EXPECT_EQ(blocker->bannerBlockImage->GetComponent<engine::RectTransform>()->sizeDelta, engine::Vector2(0, 120));
    engine::SceneManager::LoadScene("game");
    Frames(2);
    ASSERT_TRUE(blocker->canvasBlock) << "kept across scenes";
    EXPECT_FALSE(blocker->canvasBlock->activeSelf());
    EXPECT_TRUE(log.Contains("game"));
    engine::SceneManager::LoadScene("main");
    Frames(2);
    EXPECT_TRUE(blocker->canvasBlock->activeSelf());
    // Hides only the strip's image. Switching the whole canvas is left to the scene change.
    blocker->HideBannerBlock();
    EXPECT_FALSE(blocker->bannerBlockImage->activeSelf());
    blocker->ShowBannerBlock();
    EXPECT_TRUE(blocker->bannerBlockImage->activeSelf());
}

TEST_F(AdsTest, PaidImpressionsCarryTheirFormatAndTheRevenueTruncatedTowardZero) {
    StartManager();
    std::vector<AdsRevenue> paid;
    AdsAPI::SubscribeOnPaidImpression([&](AdsRevenue r) { paid.push_back(r); });
    struct Case {
        double revenue;
        int64_t truncated;
    } cases[] = {{3.9, 3}, {-2.7, -2}, {0.0125, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, 0}};
    for (auto& c : cases) {
        paid.clear();
        // Set before the show, since the impression is paid while the ad is being shown.
        sdk->inventory().revenue = c.revenue;
        AdsAPI::ShowInterstitial();
        Frames(2);
        sdk->Close();
        Frames(2);
        ASSERT_EQ(paid.size(), 1u) << c.revenue;
        EXPECT_EQ(paid[0].typeAds, TypeAds::Interstitial);
        EXPECT_EQ(paid[0].revenue, c.truncated) << c.revenue;
        RunFor(3); // the back-off load after the show
    }
    paid.clear();
    AdsAPI::ShowRewardedVideo([](AdsResult) {});
    Frames(2);
    AdsAPI::ShowBanner();
    Frames(2);
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].typeAds, TypeAds::RewardedVideo);
    EXPECT_EQ(paid[1].typeAds, TypeAds::Banner);
}

TEST_F(AdsTest, TheModulesVideoMenusPayOnlyWhenTheRewardArrives) {
    StartManager();
    auto* shopObject = engine::GameObject::Create("LiveShop");
    auto* shop = shopObject->AddComponent<Match3::VideoRewardMenu>();
    shop->reward = Match3::VideoReward::Lives;
    Match3::Lives::Spend();
    Match3::Lives::Spend();

    ASSERT_TRUE(shop->WatchVideo());
    ASSERT_TRUE(sdk->IsShowing());
    sdk->Close();
    Frames(2);
    // Two lives were spent and 3 remain, so the closed video neither paid nor cost anything.
    EXPECT_EQ(Match3::Lives::Get(), 3) << "a video closed early pays nothing";
    EXPECT_TRUE(shopObject->activeSelf());

    ASSERT_TRUE(shop->WatchVideo());
    sdk->Finish();
    Frames(2);
    // The reward refills the lives to the maximum rather than adding one.
    EXPECT_EQ(Match3::Lives::Get(), Match3::Lives::kMax);
    EXPECT_FALSE(shopObject->activeSelf()) << "the menu closes";

    auto* gemsObject = engine::GameObject::Create("GemsShop");
    auto* gems = gemsObject->AddComponent<Match3::VideoRewardMenu>();
    gems->amount = 25;
    sdk->SetFill(false);
    gems->WatchVideo();
    Frames(2);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(Match3::Gems::Get(), 0) << "no fill: nothing granted";

    // The menu is gone when the reward arrives: the reward is dropped, nothing touches the menu.
    sdk->SetFill(true);
    Frames(2);
    ASSERT_TRUE(gems->WatchVideo());
    ASSERT_TRUE(sdk->IsShowing());
    // The frame after this lets the destruction take effect while the video is still showing, so
    // the reward arrives with no menu left to receive it.
    engine::Destroy(gemsObject);
    Frames(1);
    sdk->Finish();
    Frames(2);
    EXPECT_EQ(Match3::Gems::Get(), 0);
    EXPECT_TRUE(log.Contains("Rewarded receive"));
}

TEST_F(AdsTest, TheDevelopersTestScreenRunsEachOperationAndLogsIt) {
    engine::GameObject::Create("AdsExample")->AddComponent<AdsExampleManager>();
    Frames(2);
    EXPECT_TRUE(log.Contains("Ads initialized: True"));
    // Presses a button by its visible label and insists on exactly one match. The ASSERT leaves
    // only the lambda, so a missing button fails the test but does not stop it.
    auto press = [](const char* label) {
        auto buttons = engine::ScreenDump::FindButtons(label);
        ASSERT_EQ(buttons.size(), 1u) << label;
        buttons[0]->Press();
    };
    press("Show Rewarded Video");
    EXPECT_TRUE(log.Contains("Rewarded video: Success"));
    sdk->Finish();
    Frames(2);
    EXPECT_TRUE(log.Contains("Reward: Success"));
    press("Show Rewarded Interstitial");
    EXPECT_FALSE(log.Contains("Rewarded interstitial")) << "the adapter never calls back";
    press("Show Banner");
    press("Hide Banner");
    press("Show Interstitial");
    EXPECT_TRUE(sdk->IsShowing());
    for (const char* line : {"Banner shown", "Banner hidden", "Interstitial asked for"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(AdsTest, TheRandomSourceIsSeededOnceNotPerDraw) {
    // The same seed before both runs must give the same 50 draws in the same order. The lists are
    // compared before the first one is sorted below.
    engine::Random::InitState(7);
    std::vector<float> first, second;
    for (int i = 0; i < 50; ++i)
        first.push_back(AdsProbability::GetRandomNumber());
    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        second.push_back(AdsProbability::GetRandomNumber());
    EXPECT_EQ(first, second) << "a seed gives the same draws";
    // All drawn within one millisecond of the clock: a source reseeded from it would repeat itself.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end());
    for (float draw : first) {
        EXPECT_GE(draw, 0.0f);
        EXPECT_LE(draw, 1.0f);
    }
}

} // namespace
} // namespace mirel::test
