#pragma once
// Marks a fade cover's image so the screen dump shows how opaque it is (nothing when clear).
#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <string>

namespace Kovalto::Fade {

class FadeCover : public engine::ComponentOf<FadeCover> {
public:
    std::string Describe() const override {
        auto* image = GetComponent<engine::Image>();
        if (!image || !image->enabled) return {};
        // A cover faded by its canvas group is as opaque as the groups let it be.
        float alpha = image->color.a * engine::CanvasGroup::EffectiveAlpha(gameObject());
        if (alpha <= 0) return {};
        return "fade cover " + std::to_string(static_cast<int>(std::lround(alpha * 100))) + "% opaque";
    }
};

} // namespace Kovalto::Fade
