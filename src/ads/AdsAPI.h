/*
 * Declares a purely static interface whose state sits in the source file, so callers share one
 * adapter and one probability table. Run an InitializeAds overload first, then subscribe or show
 * ads; IsInitialized can be asked at any time.
 */
#pragma once
// The one door to advertising: the current adapter and the interstitial probability table.
// Every operation but the initializers needs an initializer to have run (they throw otherwise).
#include "src/ads/AdsProbability.h"
#include "src/ads/IAds.h"

#include <functional>
#include <memory>
#include <string>

namespace Kovalto::Ads {

class AdsAPI {
public:
    template <class T> using AdsEvent = Ads::AdsEvent<T>;

    // Both accessors return a reference to the stored pointer, so assigning through it replaces
    // the shared object; AdsManager swaps in its table this way. Before initialization they yield
    // null and do not throw.
    static std::shared_ptr<IAds>& ads();
    static std::shared_ptr<AdsProbability>& probability();
    // Tells that an adapter is stored, not that its SDK started: after initStatus(false) it still
    // returns true.
    static bool IsInitialized() { return ads() != nullptr; }

    static bool IsLoadRewarded();
    // Ids belong to the adapter that issued them, so they don't carry over to a different adapter.
    static int SubscribeBannerShowEvent(AdsEvent<Banner> handler);
    static bool UnsubscribeBannerShowEvent(int id);
    static int SubscribeBannerCloseEvent(AdsEvent<Banner> handler);
    static bool UnsubscribeBannerCloseEvent(int id);
    static int SubscribeOnPaidImpression(AdsEvent<AdsRevenue> handler);
    static bool UnsubscribeOnPaidImpression(int id);

    static void InitializeAds(std::function<void(bool)> initStatus);
    static void InitializeAds(const std::string& adsKey, std::function<void(bool)> initStatus);
    static void InitializeAds(const std::string& adsKey, AdsProbability adsProbability,
                              std::function<void(bool)> initStatus);
    static void InitializeAds(AdsProbability adsProbability, std::function<void(bool)> initStatus);

    static void ShowBanner();
    static void HideBanner();
    static void SetCallbackRewarded(CallbackRewarded callbackOnRewardedAdReceivedRewardEvent);
    static void ShowRewardedVideo(CallbackRewarded callbackRewarded);
    static void ShowInterstitial();
    static void ShowInterstitialOfProbability();
    static void ShowInterstitialOfProbability(const std::string& key);
    static void ShowRewardedInterstitial(CallbackRewarded callbackRewarded);
    static void ShowRewardedInterstitialProbability(CallbackRewarded callbackRewarded);
    static void ShowRewardedInterstitialProbability(CallbackRewarded callbackRewarded, const std::string& key);

private:
    static void Start(std::shared_ptr<IAds> adapter, AdsProbability adsProbability,
                      std::function<void(bool)> initStatus);
    static IAds& Adapter();
};

} // namespace Kovalto::Ads
