#pragma once
// A developer's test screen for the ads layer (no product screen leads to it): it initializes the
// facade if nothing has, and builds one button per operation under its object, logging each result.
#include "engine/Component.h"

namespace Kovalto::Ads {

class AdsExampleManager : public engine::ComponentOf<AdsExampleManager> {
public:
    void Start() override;

    void ShowRewardedVideo();
    void ShowRewardedInterstitial();
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
};

} // namespace Kovalto::Ads
