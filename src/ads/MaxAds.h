#pragma once
// The adapter over the ad mediation SDK (platform::Services::Ads()): interstitials with an
// exponential back-off of failed loads, the adaptive bottom banner, and rewarded videos whose
// reward reaches the callback registered after the video started.
#include "src/ads/AdsObject.h"
#include "src/events/HubEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class IAdMediation;
}

namespace Kovalto::Ads {

class MaxAds : public AdsObject {
public:
    static constexpr const char* kAssetType = "MaxAds";

    std::string sdkKey;
    std::string interstitialPlacementId;
    std::string bannerPlacementId;
    std::string rewardedPlacementId;
    bool isManualBannerRect = false;
    AdsRect bannerRect;
    HubEvent<Banner> BannerShowEvent{HubEventLifetime::Owner};
    HubEvent<Banner> BannerCloseEvent{HubEventLifetime::Owner};
    HubEvent<AdsRevenue> OnPaidImpression{HubEventLifetime::Owner};
    int32_t retryAttempt = 0;
    CallbackRewarded CallbackOnRewardedAdReceivedRewardEvent;

    static std::shared_ptr<MaxAds> FromJson(const nlohmann::json& asset);
    ~MaxAds() override;

    int SubscribeBannerShowEvent(AdsEvent<Banner> handler) override;
    bool UnsubscribeBannerShowEvent(int id) override;
    int SubscribeBannerCloseEvent(AdsEvent<Banner> handler) override;
    bool UnsubscribeBannerCloseEvent(int id) override;
    int SubscribeOnPaidImpression(AdsEvent<AdsRevenue> handler) override;
    bool UnsubscribeOnPaidImpression(int id) override;
    // Not supported by this adapter: both throw.
    bool IsLoadRewarded() const override;
    void SetIsLoadRewarded(bool value) override;
    // Once per adapter: a second call reports the first one's outcome and subscribes nothing again.
    void Initialize(std::function<void(bool)> initStatus) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void SetCallbackRewarded(CallbackRewarded callbackOnRewardedAdReceivedRewardEvent) override;
    void ShowRewarded(CallbackRewarded callbackRewarded) override;
    // Does nothing and never calls back.
    void ShowRewardedInterstitial(CallbackRewarded callbackRewarded) override;

    Banner GetBanner() const;
    // Counts the attempt and loads again after 2^min(6, attempts) seconds, without waiting here.
    void TimeToNexrInterstitial();
    void LoadInterstitial();
    void LoadRewardedAd();

private:
    void SubscribeSdkHandlers();
    std::shared_ptr<platform::IAdMediation> _sdk;
    std::vector<std::function<void()>> _unsubscribe;
    enum class Init { NotYet, Succeeded, Failed } _init = Init::NotYet;
};

} // namespace Kovalto::Ads
