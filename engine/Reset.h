#pragma once
// Process-wide holders register how to return to their first-use state, so each test starts clean.
#include <functional>

namespace engine {

class ResetHooks {
public:
    // Hooks run in reverse registration order (higher layers first), then are forgotten:
    // a holder registers again at its next first use.
    static void Add(std::function<void()> hook);
    static void RunAll();
};

} // namespace engine
