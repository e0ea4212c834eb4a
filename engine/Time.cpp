/*
 * Holds the shared frame clock and returns it to its start: all values zero but the scale, 1.
 */
#include "engine/Time.h"

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
double Time::time = 0;
double Time::unscaledTime = 0;
int64_t Time::frameCount = 0;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = 0;
    frameCount = 0;
}

} // namespace engine
