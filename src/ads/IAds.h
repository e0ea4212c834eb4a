#pragma once
// What the ads facade asks of an adapter over an ad mediation SDK.
#include "src/ads/AdsResult.h"

namespace Kovalto::Ads {

class IAds {
public:
    virtual ~IAds() = default;

    // Subscribing returns an id; unsubscribing takes it.
    virtual int SubscribeBannerShowEvent(AdsEvent<Banner> handler) = 0;
    virtual bool UnsubscribeBannerShowEvent(int id) = 0;
    virtual int SubscribeBannerCloseEvent(AdsEvent<Banner> handler) = 0;
    virtual bool UnsubscribeBannerCloseEvent(int id) = 0;
    virtual int SubscribeOnPaidImpression(AdsEvent<AdsRevenue> handler) = 0;
    virtual bool UnsubscribeOnPaidImpression(int id) = 0;
    virtual bool IsLoadRewarded() const = 0;
    virtual void SetIsLoadRewarded(bool value) = 0;
    virtual void Initialize(std::function<void(bool)> initStatus) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    // The callback the next granted reward goes to; an empty one clears it.
    virtual void SetCallbackRewarded(CallbackRewarded callbackOnRewardedAdReceivedRewardEvent) = 0;
    // Answers at once: Success when a video was handed to the SDK, Unloaded when none was ready.
    virtual void ShowRewarded(CallbackRewarded callbackRewarded) = 0;
    virtual void ShowRewardedInterstitial(CallbackRewarded callbackRewarded) = 0;
};

} // namespace Kovalto::Ads
