#pragma once
// Layout markers: children are laid out in a row, a column or a grid. Nothing is measured
// headless; the screen dump reads children in order.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace engine {

enum class LayoutAxis { Horizontal = 0, Vertical = 1, Grid = 2 };

class LayoutGroup : public ComponentOf<LayoutGroup> {
public:
    LayoutAxis axis = LayoutAxis::Vertical;
    float spacing = 0;
    Vector2 cellSize{100, 100};
};

class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {};

} // namespace engine
