#pragma once
// The alternative cover: a stretched black image on a canvas of order 500 that cross-fades its
// opacity over the duration.
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "src/ui/IFader.h"

namespace Kovalto::Fade {

class FaderMode_2 : public IFader {
public:
    static bool isInicialized();

    engine::RoutineHandle Fade(float duration, std::function<void()> callbackCompleteFade,
                               bool ignoreTimeScale = false) override;
    engine::RoutineHandle Fade(float durationIn, float durationOut,
                               std::function<void()> callbackCompleteFade,
                               bool ignoreTimeScale = false) override;
    engine::RoutineHandle FadeIn(float duration, bool ignoreTimeScale = false) override;
    engine::RoutineHandle FadeOut(float duration, bool ignoreTimeScale = false) override;
    engine::RoutineHandle CrossFade(float alpha, float duration, bool ignoreTimeScale = false);
    // Opaque and catching input at once.
    void PrepareFade();

    // The cover's image; nullptr before the first fade.
    static engine::Image* image();
};

} // namespace Kovalto::Fade
