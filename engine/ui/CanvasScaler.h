#pragma once
// How a canvas scales with the screen: a reference resolution and a width/height match.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };

class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
};

} // namespace engine
