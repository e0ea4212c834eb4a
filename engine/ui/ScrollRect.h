/*
 * Holds a scroll position and reports its changes; both single-axis setters go through
 * SetNormalizedPosition, which clamps, compares and notifies.
 */
#pragma once
// A scrolling area; positions are normalised (0 = bottom/left, 1 = top/right).
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public ComponentOf<ScrollRect> {
public:
    bool horizontal = false;
    bool vertical = true;
    // Starts at the left and top. Assigning it directly skips the clamp and the event.
    Vector2 normalizedPosition{0, 1};
    Ref<RectTransform> content;
    Event<Vector2> onValueChanged;

    float verticalNormalizedPosition() const { return normalizedPosition.y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition.x, v}); }
    float horizontalNormalizedPosition() const { return normalizedPosition.x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition.y}); }
    void SetNormalizedPosition(Vector2 p) {
        p = {Clamp01(p.x), Clamp01(p.y)};
        // Compared after clamping, so pushing y to 1.5 while at 1 fires nothing.
        if (p == normalizedPosition) return;
        normalizedPosition = p;
        onValueChanged.Invoke(p);
    }
    // Passes on the one object reference held here.
    void RemapRefs(const RefRemapper& map) override { map(content); }
};

} // namespace engine
