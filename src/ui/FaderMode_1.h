#pragma once
// The default fade cover: a black image on its own canvas (order 500) that steps its opacity every
// 0.01 s. The visible change takes half of the given duration.
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "src/ui/IFader.h"

namespace Kovalto::Fade {

class FaderMode_1 : public IFader {
public:
    FaderMode_1();
    engine::RoutineHandle Fade(float duration, std::function<void()> callbackCompleteFade,
                               bool ignoreTimeScale = false) override;
    engine::RoutineHandle Fade(float durationIn, float durationOut,
                               std::function<void()> callbackCompleteFade,
                               bool ignoreTimeScale = false) override;
    engine::RoutineHandle FadeIn(float duration, bool ignoreTimeScale = false) override;
    engine::RoutineHandle FadeOut(float duration, bool ignoreTimeScale = false) override;

    // The cover's image (created again if the engine was reset).
    engine::Image* image();

private:
    engine::Ref<engine::Image> _image;
};

} // namespace Kovalto::Fade
