#pragma once
// Where a UI element sits inside its parent: anchors, offset, size, pivot, scale and rotation.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace engine {

class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 localScale = Vector3::one();
    Quaternion localRotation = Quaternion::identity();

    // Stretches over the whole parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {};
        sizeDelta = {};
    }
};

} // namespace engine
