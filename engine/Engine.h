#pragma once
// The frame loop. One frame, in this order (and nowhere else):
//   1. time advances (Time), 2. main-thread queue, 3. frame hooks (web transfers),
//   4. background scene loads advance, 5. Start of new components, 6. Update,
//   7. routines waiting for a frame, for time or for a condition, 8. LateUpdate,
//   9. end-of-frame routines, 10. scene activation, 11. deferred destruction.
// Hosts choose the clock: real frame times in the app, fixed steps in tests (virtual time).
#include <functional>

namespace engine {

class Engine {
public:
    static constexpr float kDefaultStep = 1.0f / 60.0f;

    static void Tick(float dt);
    // Virtual time: runs frames of `step` seconds until `seconds` have passed.
    static void RunFor(double seconds, float step = kDefaultStep);
    // Runs frames until `done` holds (true) or `timeout` seconds pass (false).
    static bool RunUntil(const std::function<bool()>& done, double timeout, float step = kDefaultStep);
    static void RunFrames(int count, float step = kDefaultStep);

    // Work done every frame right after the main-thread queue (e.g. pumping transfers).
    static int AddFrameHook(std::function<void()> hook);
    static void RemoveFrameHook(int id);

    // Called at the start and at the end of every frame, for tools that time frames; kept across
    // Reset. Empty functions: none.
    static void SetFrameProbe(std::function<void()> begin, std::function<void()> end);

    // Back to first-use state: every object, routine, scene and registered holder.
    static void Reset();
};

} // namespace engine
