#pragma once
// Frame time, sampled once per frame by the engine; every routine of a frame sees the same values.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime;         // scaled frame time
    static float unscaledDeltaTime; // real frame time
    static float timeScale;
    static double time;         // scaled seconds since start
    static double unscaledTime; // real seconds since start (realtimeSinceStartup)
    static int64_t frameCount;

    static double realtimeSinceStartup() { return unscaledTime; }
    static void Reset();
};

} // namespace engine
