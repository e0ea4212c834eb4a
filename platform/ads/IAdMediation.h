#pragma once
// The ad mediation SDK: an account key and start-up, interstitials and rewarded videos loaded,
// queried and shown by ad unit, one adaptive banner per ad unit, and their notifications. Every
// notification arrives on a later frame, never inside the call that caused it.
#include "engine/Event.h"
#include "engine/ui/Geometry.h"

#include <string>

namespace platform {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    double revenue = 0; // what one paid impression earned, in the account's currency
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

enum class BannerPosition { TopCenter, BottomCenter };

// The notifications of one ad format; each names the ad unit. A format raises only those that
// apply to it (banners are never hidden or rewarded; interstitials never expand).
struct AdFormatEvents {
    engine::Event<std::string, AdInfo> OnAdLoadedEvent;
    engine::Event<std::string, AdErrorInfo> OnAdLoadFailedEvent;
    engine::Event<std::string, AdInfo> OnAdDisplayedEvent;
    engine::Event<std::string, AdErrorInfo, AdInfo> OnAdDisplayFailedEvent;
    engine::Event<std::string, AdInfo> OnAdClickedEvent;
    engine::Event<std::string, AdInfo> OnAdHiddenEvent;
    engine::Event<std::string, AdInfo> OnAdRevenuePaidEvent;
    engine::Event<std::string, AdInfo> OnAdExpandedEvent;
    engine::Event<std::string, AdInfo> OnAdCollapsedEvent;
    engine::Event<std::string, AdReward, AdInfo> OnAdReceivedRewardEvent;
};

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts the SDK; OnSdkInitializedEvent follows.
    virtual void InitializeSdk() = 0;
    engine::Event<SdkConfiguration> OnSdkInitializedEvent;

    virtual void LoadInterstitial(const std::string& adUnitIdentifier) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitIdentifier) = 0;
    virtual void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = "",
                                  const std::string& customData = "") = 0;
    AdFormatEvents interstitial;

    virtual void LoadRewardedAd(const std::string& adUnitIdentifier) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitIdentifier) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = "",
                                const std::string& customData = "") = 0;
    AdFormatEvents rewarded;

    // The banner loads once created and is shown only on ShowBanner.
    virtual void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitIdentifier, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitIdentifier, engine::Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitIdentifier) = 0;
    virtual void HideBanner(const std::string& adUnitIdentifier) = 0;
    // The adaptive banner's height in pixels for `width` pixels (-1: the whole screen width).
    virtual float GetAdaptiveBannerHeight(float width = -1) = 0;
    AdFormatEvents banner;
};

} // namespace platform
