/*
 * Drives an ad mediation SDK on behalf of the facade. Initialize takes the SDK from the platform
 * services, hooks up its events, creates the banner and requests the first ads; after that the
 * event handlers request the next interstitial and rewarded video. SDK events are turned into the
 * adapter's own banner, revenue and reward notifications. Handlers and delayed loads hold weak
 * pointers to the adapter, so it must be owned by a shared_ptr, and the undo steps collected in
 * _unsubscribe run on failure or destruction.
 */
#include "src/ads/MaxAds.h"

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Screen.h"
#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kovalto::Ads {
namespace {

// Takes its arguments by value because they must survive in the coroutine while it waits. The weak
// pointer lets the adapter be destroyed meanwhile, in which case no load happens.
engine::Routine LoadInterstitialAfter(std::weak_ptr<MaxAds> adapter, double seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    if (auto a = adapter.lock()) a->LoadInterstitial();
}

// The SDK reports a double; outside int64's range or not a number reads as 0 instead of
// being undefined.
int64_t Truncated(double revenue) {
    // The bound lies just under the int64 maximum of about 9.223e18, so the cast stays defined:
    // 2.75 gives 2 and -2.75 gives -2.
    if (!std::isfinite(revenue) || std::fabs(revenue) >= 9.2e18) return 0;
    return static_cast<int64_t>(revenue);
}

std::string Text(const nlohmann::json& asset, const char* key) {
    // The contains test must come first: indexing a const JSON object with an absent key is
    // undefined.
    return asset.contains(key) && asset[key].is_string() ? asset[key].get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<MaxAds> MaxAds::FromJson(const nlohmann::json& asset) {
    auto ads = std::make_shared<MaxAds>();
    ads->sdkKey = Text(asset, "sdkKey");
    ads->interstitialPlacementId = Text(asset, "interstitialPlacementId");
    ads->bannerPlacementId = Text(asset, "bannerPlacementId");
    ads->rewardedPlacementId = Text(asset, "rewardedPlacementId");
    ads->isManualBannerRect = asset.value("isManualBannerRect", false);
    // Read whenever present but used only when isManualBannerRect is set; absent sides count as 0.
    if (auto r = asset.find("bannerRect"); r != asset.end() && r->is_object())
        ads->bannerRect = AdsRect(r->value("x", 0.0f), r->value("y", 0.0f), r->value("width", 0.0f),
                                  r->value("height", 0.0f));
    return ads;
}

MaxAds::~MaxAds() {
    for (auto& unsubscribe : _unsubscribe)
        unsubscribe();
}

int MaxAds::SubscribeBannerShowEvent(AdsEvent<Banner> handler) {
    // Events carry shared pointers while handlers take values, so the wrapper dereferences; it
    // skips an empty handler, whose call would throw.
    return BannerShowEvent.Subscribe([handler](const std::shared_ptr<Banner>& b) {
        if (handler) handler(*b);
    });
}
bool MaxAds::UnsubscribeBannerShowEvent(int id) { return BannerShowEvent.Unsubscribe(id); }
int MaxAds::SubscribeBannerCloseEvent(AdsEvent<Banner> handler) {
    return BannerCloseEvent.Subscribe([handler](const std::shared_ptr<Banner>& b) {
        if (handler) handler(*b);
    });
}
bool MaxAds::UnsubscribeBannerCloseEvent(int id) { return BannerCloseEvent.Unsubscribe(id); }
int MaxAds::SubscribeOnPaidImpression(AdsEvent<AdsRevenue> handler) {
    return OnPaidImpression.Subscribe([handler](const std::shared_ptr<AdsRevenue>& r) {
        if (handler) handler(*r);
    });
}
bool MaxAds::UnsubscribeOnPaidImpression(int id) { return OnPaidImpression.Unsubscribe(id); }

bool MaxAds::IsLoadRewarded() const { throw std::logic_error("The method or operation is not implemented."); }
void MaxAds::SetIsLoadRewarded(bool) { throw std::logic_error("The method or operation is not implemented."); }

void MaxAds::Initialize(std::function<void(bool)> initStatus) {
    // A second initialisation would subscribe every handler again and handle each notification twice.
    if (_init == Init::Succeeded) {
        if (initStatus) initStatus(true);
        return;
    }
    try {
        _sdk = platform::Services::Ads();
        if (!_sdk) throw std::runtime_error("no ad mediation SDK is installed");
        auto sdk = _sdk;
        int initialized = sdk->OnSdkInitializedEvent.AddListener([](platform::SdkConfiguration) {});
        // Recorded as soon as the listener exists, so a failure in a later step can still remove
        // it.
        _unsubscribe.push_back([weak = std::weak_ptr<platform::IAdMediation>(sdk), initialized] {
            if (auto s = weak.lock()) s->OnSdkInitializedEvent.RemoveListener(initialized);
        });
        sdk->SetSdkKey(sdkKey);
        sdk->InitializeSdk();
        // Handlers go in before the first load requests, so that the results of those requests are
        // seen.
        SubscribeSdkHandlers();
        LoadInterstitial();
        sdk->CreateBanner(bannerPlacementId, platform::BannerPosition::BottomCenter);
        sdk->SetBannerExtraParameter(bannerPlacementId, "adaptive_banner", "true");
        sdk->SetBannerBackgroundColor(bannerPlacementId, engine::Color{0, 0, 0, 1});
        LoadRewardedAd();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Ads initialization failed: ") + e.what());
        // Nothing stays subscribed, so a later initialisation can try again from the start.
        for (auto& unsubscribe : _unsubscribe)
            unsubscribe();
        _unsubscribe.clear();
        if (initStatus) initStatus(false);
        return;
    }
    // Set before the callback, so a nested Initialize returns early. The callback runs outside the
    // try block, so its own exceptions are not mistaken for a failed start.
    _init = Init::Succeeded;
    if (initStatus) initStatus(true);
}

void MaxAds::SubscribeSdkHandlers() {
    auto sdk = _sdk;
    std::weak_ptr<MaxAds> self = std::static_pointer_cast<MaxAds>(shared_from_this());
    std::weak_ptr<platform::IAdMediation> weakSdk = sdk;
    // Registers a handler together with its undo step. Locking self keeps the adapter alive during
    // the handler, and the event reference is used only after the SDK that holds it has been
    // locked.
    auto on = [&](auto& event, auto handler) {
        int id = event.AddListener([self, handler](auto... args) {
            if (auto a = self.lock()) handler(*a, args...);
        });
        _unsubscribe.push_back([weakSdk, &event, id] {
            if (auto s = weakSdk.lock()) event.RemoveListener(id);
        });
    };
    using platform::AdErrorInfo;
    using platform::AdInfo;
    using platform::AdReward;
    auto nothing = [](MaxAds&, auto...) {};
    auto paid = [](TypeAds type) {
        return [type](MaxAds& a, std::string, AdInfo info) {
            a.OnPaidImpression.Raise(std::make_shared<AdsRevenue>(AdsRevenue{type, Truncated(info.revenue)}));
        };
    };

    auto& inter = sdk->interstitial;
    // A successful load resets the backoff, so the next failure waits 2 seconds again.
    on(inter.OnAdLoadedEvent, [](MaxAds& a, std::string, AdInfo) { a.retryAttempt = 0; });
    on(inter.OnAdLoadFailedEvent, [](MaxAds& a, std::string, AdErrorInfo) { a.TimeToNexrInterstitial(); });
    on(inter.OnAdDisplayedEvent, nothing);
    on(inter.OnAdClickedEvent, nothing);
    on(inter.OnAdHiddenEvent, [](MaxAds& a, std::string, AdInfo) { a.LoadInterstitial(); });
    on(inter.OnAdDisplayFailedEvent, [](MaxAds& a, std::string, AdErrorInfo, AdInfo) { a.LoadInterstitial(); });
    on(inter.OnAdRevenuePaidEvent, paid(TypeAds::Interstitial));

    auto& banner = sdk->banner;
    // Raises the same event as ShowBanner, so subscribers can get several show events without a
    // close between them.
    on(banner.OnAdLoadedEvent, [](MaxAds& a, std::string, AdInfo) {
        a.BannerShowEvent.Raise(std::make_shared<Banner>(a.GetBanner()));
    });
    on(banner.OnAdLoadFailedEvent, nothing);
    on(banner.OnAdClickedEvent, nothing);
    on(banner.OnAdRevenuePaidEvent, paid(TypeAds::Banner));
    on(banner.OnAdExpandedEvent, nothing);
    on(banner.OnAdCollapsedEvent, nothing);

    auto& rewarded = sdk->rewarded;
    on(rewarded.OnAdLoadedEvent, nothing);
    on(rewarded.OnAdLoadFailedEvent, [](MaxAds& a, std::string, AdErrorInfo) { a.LoadRewardedAd(); });
    on(rewarded.OnAdDisplayedEvent, nothing);
    on(rewarded.OnAdClickedEvent, nothing);
    on(rewarded.OnAdRevenuePaidEvent, paid(TypeAds::RewardedVideo));
    on(rewarded.OnAdHiddenEvent, nothing);
    on(rewarded.OnAdDisplayFailedEvent, [](MaxAds& a, std::string, AdErrorInfo, AdInfo) {
        engine::Log::Info("FailedToDisplay");
        a.LoadRewardedAd();
    });
    on(rewarded.OnAdReceivedRewardEvent, [](MaxAds& a, std::string, AdReward, AdInfo) {
        engine::Log::Info("Rewarded receive");
        a.LoadRewardedAd();
        // Taken before the call: a reward repeated by the network finds nothing, and a callback
        // that registers a new one keeps it.
        auto callback = std::move(a.CallbackOnRewardedAdReceivedRewardEvent);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly before
        // the callback can register a new one.
        a.CallbackOnRewardedAdReceivedRewardEvent = nullptr;
        if (callback) callback(AdsResult{AdsStatus::Success});
    });
}

void MaxAds::LoadInterstitial() {
    if (_sdk) _sdk->LoadInterstitial(interstitialPlacementId);
}

void MaxAds::LoadRewardedAd() {
    if (_sdk) _sdk->LoadRewardedAd(rewardedPlacementId);
}

void MaxAds::TimeToNexrInterstitial() {
    ++retryAttempt;
    // With the counter raised first, the waits run 2, 4, 8, 16, 32 and then 64 seconds from
    // attempt 6 on.
    double seconds = std::pow(2.0, std::min(6, retryAttempt));
    std::weak_ptr<MaxAds> self = std::static_pointer_cast<MaxAds>(shared_from_this());
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(LoadInterstitialAfter(self, seconds));
}

// Shows an interstitial only if one is ready; otherwise it just asks for a load, and nothing is
// shown later on its own. A show counts as an attempt, so from a counter of 0 the next load
// follows after 2 seconds.
void MaxAds::ShowInterstitial() {
    if (_sdk && _sdk->IsInterstitialReady(interstitialPlacementId)) {
        _sdk->ShowInterstitial(interstitialPlacementId);
        TimeToNexrInterstitial();
    } else {
        LoadInterstitial();
    }
}

void MaxAds::SetCallbackRewarded(CallbackRewarded callbackOnRewardedAdReceivedRewardEvent) {
    CallbackOnRewardedAdReceivedRewardEvent = std::move(callbackOnRewardedAdReceivedRewardEvent);
}

void MaxAds::ShowRewarded(CallbackRewarded callbackRewarded) {
    // Drops a reward callback left from an earlier video. This has to precede callbackRewarded,
    // which may register the new one through SetCallbackRewarded, as AdsManager does.
    CallbackOnRewardedAdReceivedRewardEvent = nullptr;
    bool ready = _sdk && _sdk->IsRewardedAdReady(rewardedPlacementId);
    if (ready) _sdk->ShowRewardedAd(rewardedPlacementId);
    if (callbackRewarded) callbackRewarded(AdsResult{ready ? AdsStatus::Success : AdsStatus::Unloaded});
    LoadRewardedAd();
}

void MaxAds::ShowRewardedInterstitial(CallbackRewarded) {}

void MaxAds::ShowBanner() {
    if (_sdk) _sdk->ShowBanner(bannerPlacementId);
    // Raised even without an SDK, so listeners follow the request rather than the SDK's state.
    BannerShowEvent.Raise(std::make_shared<Banner>(GetBanner()));
}

void MaxAds::HideBanner() {
    if (_sdk) _sdk->HideBanner(bannerPlacementId);
    BannerCloseEvent.Raise(std::make_shared<Banner>(GetBanner()));
}

// Supplies the rectangle for banner events: the configured one in manual mode, else the screen
// width with the SDK's adaptive height, or height 0 without an SDK.
Banner MaxAds::GetBanner() const {
    Banner banner;
    if (isManualBannerRect)
        banner.rect = bannerRect;
    else
        banner.rect = AdsRect(0, 0, static_cast<float>(engine::Screen::width()),
                              _sdk ? _sdk->GetAdaptiveBannerHeight(-1) : 0.0f);
    return banner;
}

std::shared_ptr<AdsObject> AdsObject::FromJson(const nlohmann::json& asset) {
    // An asset without "$type" counts as this kind; any other name throws.
    std::string type = asset.value("$type", std::string(MaxAds::kAssetType));
    if (type == MaxAds::kAssetType) return MaxAds::FromJson(asset);
    throw std::runtime_error("Unknown ads adapter \"" + type + "\"");
}

} // namespace Kovalto::Ads
