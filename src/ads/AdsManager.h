#pragma once
// The long-lived owner of advertising: when the surviving instance starts it initializes the
// facade once with its per-moment interstitial table and connects the match-3 module's ad calls.
// Its operations are bound to screen controls.
#include "src/core/Singleton.h"

#include <map>
#include <string>

namespace Kovalto::Ads {

class AdsManager : public Singleton::SingletonDontDestroyOnLoad<AdsManager> {
public:
    struct GameInsterstitialProbability {
        std::map<std::string, float> gameEventsProbability;
        float defaultInterstitialProbability = 0.5f;
    };
    GameInsterstitialProbability interstitialProbabilityDefault;

    AdsManager();
    void Start() override;

    void ShowBanner();
    void ShowBannerForSure();
    void HideBanner();

    // The module's interstitial on entering its map and its rewarded-video menus, through the facade.
    static void ConnectGameModule();
};

} // namespace Kovalto::Ads
