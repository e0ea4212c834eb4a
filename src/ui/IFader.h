#pragma once
// A full-screen cover that fades in (to opaque) and out (to clear). Every operation starts a routine
// on the static host and returns its handle, so callers can wait for it.
#include "engine/Routine.h"

#include <functional>

namespace Kovalto::Fade {

class IFader {
public:
    virtual ~IFader() = default;
    virtual engine::RoutineHandle Fade(float duration, std::function<void()> callbackCompleteFade,
                                       bool ignoreTimeScale = false) = 0;
    virtual engine::RoutineHandle Fade(float durationIn, float durationOut,
                                       std::function<void()> callbackCompleteFade,
                                       bool ignoreTimeScale = false) = 0;
    virtual engine::RoutineHandle FadeIn(float duration, bool ignoreTimeScale = false) = 0;
    virtual engine::RoutineHandle FadeOut(float duration, bool ignoreTimeScale = false) = 0;
};

} // namespace Kovalto::Fade
