#include "src/ads/AdsManager.h"

#include "engine/Log.h"
#include "game/ModuleHooks.h"
#include "src/ads/AdsAPI.h"

namespace Kovalto::Ads {

AdsManager::AdsManager() {
    interstitialProbabilityDefault.gameEventsProbability = {
        {"levelMap", 0.6f},
        {"loseGame", 0.3f},
        {"winLevel", 0.7f},
        {"store", 0.8f},
    };
    interstitialProbabilityDefault.defaultInterstitialProbability = 0.5f;
}

void AdsManager::Start() {
    if (!StartSingleton(this)) return;
    ConnectGameModule();
    AdsProbability table(interstitialProbabilityDefault.gameEventsProbability,
                         interstitialProbabilityDefault.defaultInterstitialProbability);
    // Once: a second initialisation of the same adapter would handle every notification twice.
    if (AdsAPI::IsInitialized()) {
        AdsAPI::probability() = std::make_shared<AdsProbability>(std::move(table));
        return;
    }
    AdsAPI::InitializeAds(std::move(table), [](bool status) {
        if (status)
            engine::Log::Info("Ads is initialized! True");
        else
            engine::Log::Info("Ads is not initialized False");
    });
}

void AdsManager::ShowBanner() { AdsAPI::ShowBanner(); }
void AdsManager::ShowBannerForSure() { AdsAPI::ShowBanner(); }
void AdsManager::HideBanner() { AdsAPI::HideBanner(); }

void AdsManager::ConnectGameModule() {
    auto& hooks = Match3::ModuleHooks::Get();
    hooks.enteredMap = [] { AdsAPI::ShowInterstitialOfProbability("levelMap"); };
    // The reward is granted only when the SDK grants it: Success from ShowRewardedVideo means only
    // that a video started, and the player may still close it early.
    hooks.showRewardedVideo = [](std::function<void(bool rewarded)> done) {
        AdsAPI::ShowRewardedVideo([done](AdsResult shown) {
            if (shown.adsStatus != AdsStatus::Success) {
                if (done) done(false);
                return;
            }
            AdsAPI::SetCallbackRewarded([done](AdsResult reward) {
                if (done) done(reward.adsStatus == AdsStatus::Success);
            });
        });
    };
}

} // namespace Kovalto::Ads
