#pragma once
// On screens that must not show the banner: hides it while enabled, shows it again when disabled,
// each only while the ads manager exists.
#include "engine/Component.h"

namespace Kovalto::Ads {

class AdsController : public engine::ComponentOf<AdsController> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// On screens that show the banner: shows it when the screen starts and hides it when the screen
// goes, each only while the ads manager exists.
class AdsBannerScreen : public engine::ComponentOf<AdsBannerScreen> {
public:
    void Start() override;
    void OnDestroy() override;
};

} // namespace Kovalto::Ads
