/*
 * Assembles UI objects in code instead of loading them from a template. Create puts size, canvas,
 * optional scaler and raycaster on one root object, and CreateStretched adds a full-size layer
 * below a parent. Both return the new object, so the caller can add its content.
 */
#include "src/ui/OverlayCanvas.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Kovalto::UI {

engine::GameObject* OverlayCanvas::Create(const std::string& name, const OverlayCanvasOptions& options) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = options.sortingOrder;
    canvas->sortingLayerName = options.sortingLayerName;
    if (options.scaleWithScreen) {
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        // Halfway between following the width (0) and the height (1).
        scaler->matchWidthOrHeight = 0.5f;
    }
    go->AddComponent<engine::GraphicRaycaster>();
    // A scene change would otherwise destroy the canvas and the objects below it.
    engine::DontDestroyOnLoad(go);
    return go;
}

engine::GameObject* OverlayCanvas::CreateStretched(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go;
}

} // namespace Kovalto::UI
