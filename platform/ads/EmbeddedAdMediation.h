#pragma once
// The ad mediation SDK's embedded stand-in. Loads fill from an AdInventory; a shown interstitial
// or rewarded video is a top-most "Anúncio" canvas over every button, and it stays until the
// console (or a test) finishes or closes it: nothing ends an ad by itself. A shown banner is a
// strip along the bottom. Every notification is posted to the main-thread queue, so it arrives
// on a later frame.
#include "engine/Object.h"
#include "platform/ads/AdInventory.h"
#include "platform/ads/IAdMediation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

class EmbeddedAdMediation : public IAdMediation, public std::enable_shared_from_this<EmbeddedAdMediation> {
public:
    explicit EmbeddedAdMediation(std::shared_ptr<AdInventory> inventory = std::make_shared<AdInventory>());
    ~EmbeddedAdMediation() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;

    void LoadInterstitial(const std::string& adUnitIdentifier) override;
    bool IsInterstitialReady(const std::string& adUnitIdentifier) override;
    void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = "",
                          const std::string& customData = "") override;

    void LoadRewardedAd(const std::string& adUnitIdentifier) override;
    bool IsRewardedAdReady(const std::string& adUnitIdentifier) override;
    void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = "",
                        const std::string& customData = "") override;

    void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitIdentifier, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitIdentifier, engine::Color color) override;
    void ShowBanner(const std::string& adUnitIdentifier) override;
    void HideBanner(const std::string& adUnitIdentifier) override;
    // A sixth of the width, at least 50 pixels.
    float GetAdaptiveBannerHeight(float width = -1) override;

    // --- controls for the console and tests ---
    AdInventory& inventory() { return *_inventory; }
    // Fill on or off; off also expires the ads already loaded.
    void SetFill(bool fill);
    // The next show of an interstitial or rewarded video fails to display.
    void FailNextDisplay() { _failNextDisplay = true; }
    // The full-screen ad on screen, if any.
    bool IsShowing() const;
    AdFormat showingFormat() const { return _showing.format; }
    // Watched to the end: a rewarded video grants its reward, then the ad closes. False when no ad
    // is on screen.
    bool Finish();
    // Closed before the end: no reward. False when no ad is on screen.
    bool Close();
    // The reward notice once more for the rewarded video shown last (a network repeating itself).
    // False when no rewarded video has been shown.
    bool RepeatReward();

    bool sdkInitialized() const { return _sdkInitialized; }
    const std::string& sdkKey() const { return _sdkKey; }
    struct BannerState {
        bool created = false;
        bool loaded = false;
        bool shown = false;
        BannerPosition position = BannerPosition::BottomCenter;
        std::map<std::string, std::string> extraParameters;
        engine::Color backgroundColor = engine::Color::clear();
    };
    const BannerState* bannerState(const std::string& adUnitIdentifier) const;
    const std::map<std::string, BannerState>& banners() const { return _banners; }
    // Every load asked for, in order: the format, the ad unit and the real time of the request.
    struct LoadRequest {
        AdFormat format;
        std::string adUnitIdentifier;
        double time;
    };
    const std::vector<LoadRequest>& loadRequests() const { return _loads; }

private:
    struct Showing {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitIdentifier;
        engine::Ref<engine::GameObject> canvas;
    };
    AdInfo Info(const std::string& adUnitIdentifier) const;
    void Load(AdFormat format, const std::string& adUnitIdentifier);
    void Show(AdFormat format, const std::string& adUnitIdentifier);
    void End(bool rewarded);
    void RefreshBannerView(const std::string& adUnitIdentifier);
    AdFormatEvents& EventsOf(AdFormat format);
    // The events of `format`, noting the time of an interstitial notice for the load log.
    AdFormatEvents& Notify(AdFormat format, const std::string& adUnitIdentifier);
    // Runs `notify` on a later frame, unless this SDK is gone by then.
    template <class F> void Later(F notify);

    std::shared_ptr<AdInventory> _inventory;
    std::string _sdkKey;
    bool _sdkInitialized = false;
    bool _failNextDisplay = false;
    std::map<std::string, bool> _interstitialReady, _rewardedReady;
    std::map<std::string, BannerState> _banners;
    std::map<std::string, engine::Ref<engine::GameObject>> _bannerViews;
    std::vector<LoadRequest> _loads;
    std::map<std::string, double> _lastInterstitialNotice;
    Showing _showing;
    std::string _lastRewardedUnit;
};

} // namespace platform
