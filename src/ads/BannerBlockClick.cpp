/*
 * Keeps a black strip on an overlay canvas in step with the current adapter's banner.
 * InitializeBannerBlock subscribes to the show and close events, and the handlers fetch the strip
 * through bannerBlockImage, which builds it again if it has gone.
 */
#include "src/ads/BannerBlockClick.h"

#include "engine/Reset.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ads/AdsAPI.h"
#include "src/ui/OverlayCanvas.h"

#include <memory>

namespace Kovalto::Ads {
namespace {
struct State {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> image;
    std::weak_ptr<IAds> subscribedTo;
};
State& S() {
    static engine::ResetStatic<State> state;
    return state.Get();
}
} // namespace

engine::GameObject* BannerBlockClick::canvasBlock() {
    auto& s = S();
    // Both references must still be alive; if either is gone, canvas and strip are built anew.
    if (s.canvas && s.image) return s.canvas.get();
    auto* canvas = UI::OverlayCanvas::Create("CanvasBlock", {100, "UI", true});
    auto* image = engine::GameObject::Create("BannerBlockImage", canvas);
    auto* rect = image->AddComponent<engine::RectTransform>();
    rect->pivot = {0.5f, 0};
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->anchoredPosition = {0, 0};
    image->AddComponent<engine::Image>()->color = engine::Color::black();
    image->SetActive(false);
    s.canvas = canvas->ref();
    s.image = image->ref();
    return canvas;
}

engine::GameObject* BannerBlockClick::bannerBlockImage() {
    canvasBlock();
    return S().image.get();
}

void BannerBlockClick::InitializeBannerBlock() {
    auto adapter = AdsAPI::ads();
    // The weak pointer detects a repeated start with the same adapter without keeping that adapter
    // alive.
    if (!adapter || S().subscribedTo.lock() == adapter) return;
    S().subscribedTo = adapter;
    canvasBlock();
    AdsAPI::SubscribeBannerShowEvent([](Banner banner) {
        auto* image = bannerBlockImage();
        // A banner of height 50 gives a strip of 60. The size is set on each show because the
        // reported height may differ.
        image->GetComponent<engine::RectTransform>()->sizeDelta = {10, banner.rect.height + 10};
        image->SetActive(true);
    });
    AdsAPI::SubscribeBannerCloseEvent([](Banner) { bannerBlockImage()->SetActive(false); });
}

} // namespace Kovalto::Ads
