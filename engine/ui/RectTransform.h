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

    // The lower-left corner relative to the lower-left anchor; moving it keeps the upper-right
    // corner where it is.
    Vector2 offsetMin() const {
        return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
    }
    void SetOffsetMin(Vector2 value) {
        Vector2 current = offsetMin();
        Vector2 d{value.x - current.x, value.y - current.y};
        sizeDelta = {sizeDelta.x - d.x, sizeDelta.y - d.y};
        anchoredPosition = {anchoredPosition.x + d.x * (1 - pivot.x), anchoredPosition.y + d.y * (1 - pivot.y)};
    }

    // Stretches over the whole parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {};
        sizeDelta = {};
    }
};

} // namespace engine
