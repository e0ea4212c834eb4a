#pragma once
// Builds the full-screen overlay canvases the managers draw on (kept across scene changes).
#include "engine/GameObject.h"

#include <string>

namespace Kovalto::UI {

struct OverlayCanvasOptions {
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool scaleWithScreen = false; // 1080 x 1920, match 0.5
};

class OverlayCanvas {
public:
    // A new root object `name` with an overlay canvas and a raycaster, marked to survive scene changes.
    static engine::GameObject* Create(const std::string& name, const OverlayCanvasOptions& options);
    // A child stretched over the whole parent.
    static engine::GameObject* CreateStretched(const std::string& name, engine::GameObject* parent);
};

} // namespace Kovalto::UI
