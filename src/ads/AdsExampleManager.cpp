/*
 * Creates labelled buttons that run ads operations through the facade and write the outcome to the
 * log. Start makes sure that an adapter is there before it ties the buttons to methods of this
 * component. A rewarded video can log twice: first whether it started, later that the reward was
 * granted.
 */
#include "src/ads/AdsExampleManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ads/AdsAPI.h"

#include <string>

namespace Kovalto::Ads {
namespace {

std::string StatusName(AdsStatus status) {
    switch (status) {
    case AdsStatus::Success:
        return "Success";
    case AdsStatus::Failed:
        return "Failed";
    case AdsStatus::Canceled:
        return "Canceled";
    case AdsStatus::Unloaded:
        return "Unloaded";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an unhandled new status.
    return "Unknown";
}

CallbackRewarded LogResult(const std::string& what) {
    // The label is captured by copy because the callback may run after the caller has returned.
    return [what](AdsResult result) { engine::Log::Info(what + ": " + StatusName(result.adsStatus)); };
}

} // namespace

void AdsExampleManager::Start() {
    if (!AdsAPI::IsInitialized())
        AdsAPI::InitializeAds([](bool status) { engine::Log::Info(std::string("Ads initialized: ") + (status ? "True" : "False")); });
    engine::Ref<AdsExampleManager> self(this);
    auto add = [&](const std::string& label, void (AdsExampleManager::*action)()) {
        auto* object = engine::GameObject::Create(label, gameObject());
        engine::GameObject::Create("Label", object)->AddComponent<engine::Text>(label);
        // Captures copies, since the locals of Start are gone by the time of a click; the
        // component may be gone too, hence the test.
        object->AddComponent<engine::Button>()->onClick.AddListener([self, action] {
            if (self) (self.get()->*action)();
        });
    };
    add("Show Rewarded Video", &AdsExampleManager::ShowRewardedVideo);
    add("Show Rewarded Interstitial", &AdsExampleManager::ShowRewardedInterstitial);
    add("Show Interstitial", &AdsExampleManager::ShowInterstitial);
    add("Show Banner", &AdsExampleManager::ShowBanner);
    add("Hide Banner", &AdsExampleManager::HideBanner);
}

void AdsExampleManager::ShowRewardedVideo() {
    AdsAPI::ShowRewardedVideo([](AdsResult shown) {
        LogResult("Rewarded video")(shown);
        // Success here means only that a video was handed over, so the reward gets its own
        // callback; other results pass an empty one, which clears it.
        AdsAPI::SetCallbackRewarded(shown.adsStatus == AdsStatus::Success ? LogResult("Reward") : nullptr);
    });
}

void AdsExampleManager::ShowRewardedInterstitial() { AdsAPI::ShowRewardedInterstitial(LogResult("Rewarded interstitial")); }

void AdsExampleManager::ShowInterstitial() {
    AdsAPI::ShowInterstitial();
    engine::Log::Info("Interstitial asked for");
}

void AdsExampleManager::ShowBanner() {
    AdsAPI::ShowBanner();
    engine::Log::Info("Banner shown");
}

void AdsExampleManager::HideBanner() {
    AdsAPI::HideBanner();
    engine::Log::Info("Banner hidden");
}

} // namespace Kovalto::Ads
