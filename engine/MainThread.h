#pragma once
// The main-thread queue: any thread posts work; the frame loop runs it at the start of each frame.
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs what was queued before this call; work posted meanwhile waits for the next frame.
    static void Drain();
    static size_t Pending();
    static void Clear();
};

} // namespace engine
