#pragma once
// A picture on screen: sprite, tint (its alpha fades it) and, for bars, a fill amount.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public ComponentOf<Image> {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool raycastTarget = true;
    bool preserveAspect = false;

    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
};

using RawImage = Image;

} // namespace engine
