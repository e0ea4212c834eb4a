#pragma once
// The map screen's transition cover: its own canvas (default order), shown while it fades in and
// hidden again once faded out. Steps once per frame, in scaled time.
#include "engine/Routine.h"
#include "engine/ui/Image.h"

namespace Kovalto::Fade {

class FaderTransition {
public:
    static engine::RoutineHandle FadeIn(float duration);
    static engine::RoutineHandle FadeOut(float duration);
    static engine::Image* image();
};

} // namespace Kovalto::Fade
