/*
 * Forwards static advertising calls to one stored adapter and lets a random draw decide whether
 * some of them go through. The InitializeAds overloads differ only in where the adapter and the
 * probability come from; they meet in Start, which fills the shared state. The other operations
 * reach the adapter through Adapter(), so one of those overloads has to run first.
 */
#include "src/ads/AdsAPI.h"

#include "engine/Reset.h"
#include "src/ads/AdsSettings.h"
#include "src/ads/BannerBlockClick.h"

#include <stdexcept>

namespace Kovalto::Ads {
namespace {
struct State {
    std::shared_ptr<IAds> ads;
    std::shared_ptr<AdsProbability> probability;
};
State& S() {
    static engine::ResetStatic<State> state;
    return state.Get();
}
} // namespace

std::shared_ptr<IAds>& AdsAPI::ads() { return S().ads; }
std::shared_ptr<AdsProbability>& AdsAPI::probability() { return S().probability; }

// Turns a call made too early into a clear exception instead of a null dereference. The reference
// carries no ownership, so don't keep it past a change of adapter.
IAds& AdsAPI::Adapter() {
    if (!S().ads) throw std::logic_error("AdsAPI is used before InitializeAds");
    return *S().ads;
}

void AdsAPI::Start(std::shared_ptr<IAds> adapter, AdsProbability adsProbability,
                   std::function<void(bool)> initStatus) {
    // Both pointers are stored before Initialize because it may call initStatus at once, and that
    // callback may already use the facade.
    S().ads = std::move(adapter);
    S().probability = std::make_shared<AdsProbability>(std::move(adsProbability));
    S().ads->Initialize(std::move(initStatus));
    // Runs last, as it reads the adapter back through ads() and subscribes to its banner events.
    BannerBlockClick::InitializeBannerBlock();
}

void AdsAPI::InitializeAds(std::function<void(bool)> initStatus) {
    auto& settings = AdsSettings::Instance();
    // An asset without adapters makes GetAdsObject throw here, before Start has changed any state.
    Start(settings.GetAdsObject(), AdsProbability(settings.defaultInterstitialProbability), std::move(initStatus));
}

void AdsAPI::InitializeAds(const std::string& adsKey, std::function<void(bool)> initStatus) {
    InitializeAds(adsKey, AdsProbability(AdsSettings::Instance().defaultInterstitialProbability),
                  std::move(initStatus));
}

void AdsAPI::InitializeAds(const std::string& adsKey, AdsProbability adsProbability,
                           std::function<void(bool)> initStatus) {
    // An unknown key falls back to the first adapter of the asset rather than failing.
    Start(AdsSettings::Instance().GetAdsObject(adsKey), std::move(adsProbability), std::move(initStatus));
}

void AdsAPI::InitializeAds(AdsProbability adsProbability, std::function<void(bool)> initStatus) {
    Start(AdsSettings::Instance().GetAdsObject(), std::move(adsProbability), std::move(initStatus));
}

bool AdsAPI::IsLoadRewarded() { return Adapter().IsLoadRewarded(); }
int AdsAPI::SubscribeBannerShowEvent(AdsEvent<Banner> handler) {
    return Adapter().SubscribeBannerShowEvent(std::move(handler));
}
bool AdsAPI::UnsubscribeBannerShowEvent(int id) { return Adapter().UnsubscribeBannerShowEvent(id); }
int AdsAPI::SubscribeBannerCloseEvent(AdsEvent<Banner> handler) {
    return Adapter().SubscribeBannerCloseEvent(std::move(handler));
}
bool AdsAPI::UnsubscribeBannerCloseEvent(int id) { return Adapter().UnsubscribeBannerCloseEvent(id); }
int AdsAPI::SubscribeOnPaidImpression(AdsEvent<AdsRevenue> handler) {
    return Adapter().SubscribeOnPaidImpression(std::move(handler));
}
bool AdsAPI::UnsubscribeOnPaidImpression(int id) { return Adapter().UnsubscribeOnPaidImpression(id); }

void AdsAPI::ShowBanner() { Adapter().ShowBanner(); }
void AdsAPI::HideBanner() { Adapter().HideBanner(); }
void AdsAPI::SetCallbackRewarded(CallbackRewarded callbackOnRewardedAdReceivedRewardEvent) {
    Adapter().SetCallbackRewarded(std::move(callbackOnRewardedAdReceivedRewardEvent));
}
void AdsAPI::ShowRewardedVideo(CallbackRewarded callbackRewarded) {
    Adapter().ShowRewarded(std::move(callbackRewarded));
}
void AdsAPI::ShowInterstitial() { Adapter().ShowInterstitial(); }

void AdsAPI::ShowInterstitialOfProbability() {
    // Called for its exception alone: before initialization the probability pointer is null, and
    // the next line would dereference it.
    Adapter();
    if (S().probability->IsShowAd()) ShowInterstitial();
}

void AdsAPI::ShowInterstitialOfProbability(const std::string& key) {
    Adapter();
    if (S().probability->IsShowAd(key)) ShowInterstitial();
}

void AdsAPI::ShowRewardedInterstitial(CallbackRewarded callbackRewarded) {
    Adapter().ShowRewardedInterstitial(std::move(callbackRewarded));
}

void AdsAPI::ShowRewardedInterstitialProbability(CallbackRewarded callbackRewarded) {
    Adapter();
    // When the draw declines, callbackRewarded is dropped without being called, so a caller must
    // not wait for an answer.
    if (S().probability->IsShowAd()) Adapter().ShowRewardedInterstitial(std::move(callbackRewarded));
}

void AdsAPI::ShowRewardedInterstitialProbability(CallbackRewarded callbackRewarded, const std::string& key) {
    Adapter();
    if (S().probability->IsShowAd(key)) Adapter().ShowRewardedInterstitial(std::move(callbackRewarded));
}

} // namespace Kovalto::Ads
