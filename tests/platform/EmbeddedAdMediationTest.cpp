/*
 * Drives an in-process ad SDK through loads, displays, closes and failures, and checks the notices
 * it raises. SetUp registers listeners that turn events into strings such as "loaded inter" in
 * `notices` and paid amounts into `revenue`, so tests check order by looking at the tail of those
 * lists. A test makes a request, advances frames and only then reads the notices, because they are
 * queued for a later frame. Ready and showing state is read straight from the SDK, and what the
 * player would see comes from the text dump of the screen.
 */
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "engine/ui/Text.h"
#include "platform/ads/EmbeddedAdMediation.h"
#include "tests/support/EngineTest.h"

#include <memory>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using platform::AdFormat;
using platform::EmbeddedAdMediation;

class EmbeddedAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sdk = std::make_shared<EmbeddedAdMediation>();
        // Builds a listener for one event: the outer lambda fixes the label, and the inner one
        // appends the ad unit and swallows further arguments through `auto&&...`, so one recorder
        // fits events with different signatures. `what` is captured by copy because the outer
        // parameter is gone by the time an event fires.
        auto record = [this](const std::string& what) {
            return [this, what](const std::string& unit, auto&&...) { notices.push_back(what + " " + unit); };
        };
        sdk->interstitial.OnAdLoadedEvent.AddListener(record("loaded"));
        sdk->interstitial.OnAdLoadFailedEvent.AddListener(record("load failed"));
        sdk->interstitial.OnAdDisplayedEvent.AddListener(record("displayed"));
        sdk->interstitial.OnAdDisplayFailedEvent.AddListener(record("display failed"));
        sdk->interstitial.OnAdHiddenEvent.AddListener(record("hidden"));
        sdk->rewarded.OnAdLoadedEvent.AddListener(record("rewarded loaded"));
        sdk->rewarded.OnAdReceivedRewardEvent.AddListener(record("reward"));
        sdk->rewarded.OnAdHiddenEvent.AddListener(record("rewarded hidden"));
        // Only rewarded ads feed `revenue`; interstitial displays leave it empty.
        sdk->rewarded.OnAdRevenuePaidEvent.AddListener(
            [this](const std::string&, platform::AdInfo info) { revenue.push_back(info.revenue); });
    }

    std::shared_ptr<EmbeddedAdMediation> sdk;
    // Notices in order of arrival, across all ad units of the test.
    std::vector<std::string> notices;
    std::vector<double> revenue;
};

TEST_F(EmbeddedAdsTest, NotificationsArriveOnALaterFrameNeverInsideTheCall) {
    sdk->SetSdkKey("key-1");
    bool initialized = false;
    sdk->OnSdkInitializedEvent.AddListener(
        [&](platform::SdkConfiguration c) { initialized = c.isSuccessfullyInitialized; });
    // Both requests are queued here, and the single frame below delivers the initialization result
    // and the load together.
    sdk->InitializeSdk();
    sdk->LoadInterstitial("inter");
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(initialized);
    EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
    Frames(1);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(notices, std::vector<std::string>{"loaded inter"});
    EXPECT_TRUE(sdk->IsInterstitialReady("inter"));
    EXPECT_FALSE(sdk->IsInterstitialReady("other"));

    sdk->ShowInterstitial("inter");
    // Still only "loaded inter": the display notice also waits for the next frame.
    EXPECT_EQ(notices.size(), 1u);
    Frames(1);
    EXPECT_EQ(notices.back(), "displayed inter");
    EXPECT_FALSE(sdk->IsInterstitialReady("inter")) << "an ad is shown once";
}

TEST_F(EmbeddedAdsTest, AKeyWithOtherCharactersThanLettersDigitsAndDashFailsToInitialize) {
    std::vector<bool> results;
    sdk->OnSdkInitializedEvent.AddListener(
        [&](platform::SdkConfiguration c) { results.push_back(c.isSuccessfullyInitialized); });
    for (std::string key : {"", "bad key!", "Ab-12"}) {
        sdk->SetSdkKey(key);
        sdk->InitializeSdk();
        // A frame for each key delivers its result before the next key is set, so `results` lines
        // up with the list of keys.
        Frames(1);
    }
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
}

TEST_F(EmbeddedAdsTest, AShownAdCoversEveryButtonUntilFinishedOrClosedAndNeverEndsByItself) {
    auto* page = engine::GameObject::Create("Page");
    page->AddComponent<engine::Button>();
    // The button carries no text itself; it is found through the label of its child. The check
    // below is the baseline before an ad covers it.
    engine::GameObject::Create("Label", page)->AddComponent<engine::Text>("Jogar");
    ASSERT_EQ(engine::ScreenDump::FindButtons("Jogar").size(), 1u);

    sdk->LoadRewardedAd("video");
    Frames(1);
    sdk->ShowRewardedAd("video");
    EXPECT_TRUE(sdk->IsShowing());
    EXPECT_EQ(sdk->showingFormat(), AdFormat::Rewarded);
    std::string screen = engine::ScreenDump::Render();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the ad canvas must be the first thing in the dump.
    EXPECT_EQ(screen.rfind("== AdCanvas ==\n  Anúncio\n", 0), 0u) << screen; // drawn on top of all
    EXPECT_TRUE(engine::ScreenDump::FindButtons("Jogar").empty());
    // The button still exists under the ad; it only moves from the usable list to the covered one.
    EXPECT_EQ(engine::ScreenDump::FindCoveredButtons("Jogar").size(), 1u);

    RunFor(600);
    EXPECT_TRUE(sdk->IsShowing()) << "nothing finishes a video by itself";
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "reward video"), 0);

    ASSERT_TRUE(sdk->Close());
    Frames(2);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(engine::ScreenDump::Render().find("Anúncio"), std::string::npos);
    EXPECT_EQ(engine::ScreenDump::FindButtons("Jogar").size(), 1u);
    EXPECT_EQ(notices.back(), "rewarded hidden video");
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "reward video"), 0) << "closed early: no reward";
    EXPECT_FALSE(sdk->Close()) << "nothing on screen";

    // The first ad was used up by being shown, so a second one must be loaded before the next
    // display.
    sdk->LoadRewardedAd("video");
    Frames(1);
    sdk->ShowRewardedAd("video");
    ASSERT_TRUE(sdk->Finish());
    Frames(1);
    // Guards the index below: with fewer than two notices the unsigned `size() - 2` would wrap
    // around.
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[notices.size() - 2], "reward video") << "the reward comes before the hide";
    EXPECT_EQ(notices.back(), "rewarded hidden video");
    // One amount comes from the video closed early and one from the finished video, so revenue
    // does not depend on the reward.
    EXPECT_EQ(revenue.size(), 2u) << "each display is a paid impression";
}

TEST_F(EmbeddedAdsTest, WithoutFillLoadsFailAndLoadedAdsExpire) {
    sdk->LoadInterstitial("inter");
    Frames(1);
    ASSERT_TRUE(sdk->IsInterstitialReady("inter"));
    // Losing fill takes effect within the call: the ad loaded a moment ago is no longer ready,
    // with no frame in between.
    sdk->SetFill(false);
    EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
    sdk->LoadInterstitial("inter");
    Frames(1);
    EXPECT_EQ(notices.back(), "load failed inter");
    // Nothing is ready, so the display is refused at once, while its failure notice still comes a
    // frame later.
    sdk->ShowInterstitial("inter");
    EXPECT_FALSE(sdk->IsShowing());
    Frames(1);
    EXPECT_EQ(notices.back(), "display failed inter");

    sdk->SetFill(true);
    // Fill is back on for everything; this switch holds back one format only, so the rewarded load
    // beside it must still succeed.
    sdk->inventory().interstitials = false;
    sdk->LoadInterstitial("inter");
    sdk->LoadRewardedAd("video");
    Frames(1);
    // Notices keep the order of the requests, so the interstitial's failure is second to last and
    // the video's load is last.
    EXPECT_EQ(notices[notices.size() - 2], "load failed inter") << "interstitials alone switched off";
    EXPECT_EQ(notices.back(), "rewarded loaded video");
}

TEST_F(EmbeddedAdsTest, AFailedDisplayShowsNothingAndUsesTheAd) {
    sdk->LoadInterstitial("inter");
    Frames(1);
    sdk->FailNextDisplay();
    sdk->ShowInterstitial("inter");
    EXPECT_FALSE(sdk->IsShowing());
    Frames(1);
    EXPECT_EQ(notices.back(), "display failed inter");
    EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
    // The failed display used up the ad, so a new one is loaded to show that the staged failure is
    // spent too.
    sdk->LoadInterstitial("inter");
    Frames(1);
    sdk->ShowInterstitial("inter");
    EXPECT_TRUE(sdk->IsShowing()) << "only the next display fails";
}

TEST_F(EmbeddedAdsTest, ARepeatedRewardNoticeIsSentForTheLastVideo) {
    // No video has been finished yet, so there is no reward to repeat.
    EXPECT_FALSE(sdk->RepeatReward());
    sdk->LoadRewardedAd("video");
    Frames(1);
    sdk->ShowRewardedAd("video");
    sdk->Finish();
    Frames(1);
    ASSERT_TRUE(sdk->RepeatReward());
    Frames(1);
    // One notice comes from Finish and the other from RepeatReward, without a second video being
    // shown.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "reward video"), 2);
}

TEST_F(EmbeddedAdsTest, TheBannerKeepsItsSettingsAndShowsAStripOfItsAdaptiveHeight) {
    EXPECT_EQ(sdk->GetAdaptiveBannerHeight(-1), 180);
    EXPECT_EQ(sdk->GetAdaptiveBannerHeight(240), 50);
    sdk->CreateBanner("banner", platform::BannerPosition::BottomCenter);
    sdk->SetBannerExtraParameter("banner", "adaptive_banner", "true");
    sdk->SetBannerBackgroundColor("banner", engine::Color::black());
    Frames(1);
    auto* state = sdk->bannerState("banner");
    ASSERT_TRUE(state);
    // No separate load call was made: creating the banner starts its load, which is done one frame
    // later, and showing it stays a separate step.
    EXPECT_TRUE(state->loaded);
    EXPECT_FALSE(state->shown);
    EXPECT_EQ(state->extraParameters.at("adaptive_banner"), "true");
    EXPECT_EQ(state->backgroundColor, engine::Color::black());
    EXPECT_EQ(engine::ScreenDump::Render().find("Publicidade"), std::string::npos) << "shown only on ShowBanner";
    sdk->ShowBanner("banner");
    // Showing and hiding a banner change the screen within the call, so no frame is advanced here.
    EXPECT_NE(engine::ScreenDump::Render().find("Publicidade"), std::string::npos);
    sdk->HideBanner("banner");
    EXPECT_EQ(engine::ScreenDump::Render().find("Publicidade"), std::string::npos);
}

TEST_F(EmbeddedAdsTest, AGoneSdkTakesItsAdAlongAndItsNoticesAreDropped) {
    sdk->LoadInterstitial("inter");
    Frames(1);
    sdk->ShowInterstitial("inter");
    // Leaves the display notice and this load's notice waiting for the next frame, so both are
    // pending when the SDK is destroyed.
    sdk->LoadInterstitial("inter");
    // Drops the first load's notice, so that anything found later must have come after the SDK was
    // gone.
    notices.clear();
    sdk.reset();
    Frames(2); // the queued notices must not reach the destroyed SDK
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(engine::ScreenDump::Render().find("Anúncio"), std::string::npos);
}

} // namespace
} // namespace mirel::test
