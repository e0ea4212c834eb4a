#pragma once
// Marks a canvas as receiving touches.
#include "engine/Component.h"

namespace engine {

class GraphicRaycaster : public ComponentOf<GraphicRaycaster> {
public:
    bool ignoreReversedGraphics = true;
};

} // namespace engine
