/*
 * Static entry points share one IFader, so callers need no fader object of their own, and a swap
 * through SetFader applies to the fades started after it.
 */
#pragma once
// The fade facade everyone uses; it forwards to `fader`, a FaderMode_1 unless replaced.
#include "src/ui/IFader.h"

#include <memory>

namespace Kovalto::Fade {

class Fader {
public:
    static IFader& fader();
    static void SetFader(std::shared_ptr<IFader> replacement);

    // With the default fader the callback runs between the fade in and the fade out, and
    // `duration` is used for each of them.
    static engine::RoutineHandle Fade(float duration, std::function<void()> callbackCompleteFade,
                                      bool ignoreTimeScale = false);
    static engine::RoutineHandle Fade(float durationIn, float durationOut,
                                      std::function<void()> callbackCompleteFade,
                                      bool ignoreTimeScale = false);
    static engine::RoutineHandle FadeIn(float duration, bool ignoreTimeScale = false);
    static engine::RoutineHandle FadeOut(float duration, bool ignoreTimeScale = false);
};

} // namespace Kovalto::Fade
