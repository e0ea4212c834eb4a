#pragma once
// The rate-us window's buttons: go to the store page for good, or be asked again later.
#include "engine/Component.h"
#include "engine/ui/Button.h"

namespace Kovalto {

class RateUsModal : public engine::ComponentOf<RateUsModal> {
public:
    static constexpr const char* kStorePage = "market://details?id=";

    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> notNowButton;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void GoToPlayStoreEventButon();
    void NotRateUsEventButon();

private:
    int _rateListener = 0;
    int _notNowListener = 0;
};

} // namespace Kovalto
