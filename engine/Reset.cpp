/*
 * Keeps one process-wide list of hooks; a run takes the list away first, so a hook that registers
 * again lands in the next round.
 */
#include "engine/Reset.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void ResetHooks::Add(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void ResetHooks::RunAll() {
    auto hooks = std::move(Hooks());
    Hooks().clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

} // namespace engine
