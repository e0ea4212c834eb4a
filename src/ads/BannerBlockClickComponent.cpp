/*
 * Builds a strip along the bottom and hides its whole canvas on listed scenes. Start creates the
 * objects and follows scene changes, Apply switches the canvas, and ShowBannerBlock and
 * HideBannerBlock switch the strip alone. The two switches are independent, so a strip hidden by
 * hand stays hidden when a scene brings the canvas back.
 */
#include "src/ads/BannerBlockClickComponent.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/OverlayCanvas.h"

#include <algorithm>

namespace Kovalto {

void BannerBlockClick::Start() {
    if (!StartSingleton(this)) return;
    auto* canvas = UI::OverlayCanvas::Create("CanvasBlock", {100, "UI", true});
    auto* image = engine::GameObject::Create("BannerBlockImage", canvas);
    auto* rect = image->AddComponent<engine::RectTransform>();
    rect->pivot = {0.5f, 0};
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, height};
    image->AddComponent<engine::Image>()->color = color;
    canvasBlock = canvas->ref();
    bannerBlockImage = image->ref();
    // The listener reports only later changes, so the scene already active is handled here.
    Apply(engine::SceneManager::GetActiveScene()->name());
    _sceneListener = engine::SceneManager::AddActiveSceneChanged(
        [self = engine::Ref<BannerBlockClick>(this)](engine::Scene*, engine::Scene* next) {
            if (!self || !next) return;
            engine::Log::Info(next->name());
            self->Apply(next->name());
        });
}

void BannerBlockClick::OnDestroy() {
    // Zero means that no listener was added, as for an instance that StartSingleton turned away.
    if (_sceneListener) engine::SceneManager::RemoveActiveSceneChanged(_sceneListener);
    _sceneListener = 0;
}

void BannerBlockClick::RemapRefs(const engine::RefRemapper& remap) {
    remap(canvasBlock);
    remap(bannerBlockImage);
}

void BannerBlockClick::Apply(const std::string& sceneName) {
    if (!canvasBlock) return;
    // Names must match exactly, including case.
    bool ignored = std::find(ignoreScenes.begin(), ignoreScenes.end(), sceneName) != ignoreScenes.end();
    canvasBlock->SetActive(!ignored);
}

void BannerBlockClick::ShowBannerBlock() {
    if (bannerBlockImage) bannerBlockImage->SetActive(true);
}

void BannerBlockClick::HideBannerBlock() {
    if (bannerBlockImage) bannerBlockImage->SetActive(false);
}

} // namespace Kovalto
