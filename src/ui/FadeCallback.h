#pragma once
// Runs the work done under an opaque cover. A failure in it is logged and the cover still clears,
// so a faulty step never leaves the screen black.
#include "engine/Log.h"

#include <exception>
#include <functional>

namespace Kovalto::Fade {

inline void RunFadeCallback(const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
}

} // namespace Kovalto::Fade
