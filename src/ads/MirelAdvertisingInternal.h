#pragma once
// The home screen's promotion of another of the maker's games: from the second start on, once
// `timeToActiveAdvertising` minutes have passed since the last showing, a button with the logo of
// a randomly chosen other game (and a "new" badge when that game is new). It opens the promotion
// window. Never this app itself: with no other game the button stays hidden.
#include "engine/Component.h"
#include "engine/text/DateTime.h"
#include "engine/ui/Image.h"
#include "src/ads/AdvertisingInternalScriptable.h"

#include <memory>

namespace Kovalto::Ads {

class MirelAdvertisingInternal : public engine::ComponentOf<MirelAdvertisingInternal> {
public:
    static constexpr const char* kDateAdvertising = "dateAdvertising";
    static constexpr const char* kFirstGamePlay = "FirstGamePlay";
    static constexpr const char* kGameAdvertising = "GameAdvertising";

    std::shared_ptr<const AdvertisingInternalScriptable> advertisingInternal;
    engine::Ref<engine::Image> iconImageBtn;
    engine::Ref<engine::GameObject> btnAdversiting;
    engine::Ref<engine::Image> iconNew;
    int timeToActiveAdvertising = 10; // minutes between two showings
    engine::DateTime datetimeNow;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

private:
    void ActiveButton();
};

} // namespace Kovalto::Ads
