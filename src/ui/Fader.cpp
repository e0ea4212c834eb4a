/*
 * Keeps the one fader shared by the whole program and passes each fade call on to it. The slot is
 * filled on first use and emptied by an engine reset, so the next call after that builds a new
 * FaderMode_1.
 */
#include "src/ui/Fader.h"

#include "engine/Reset.h"
#include "src/ui/FaderMode_1.h"

namespace Kovalto::Fade {
namespace {
std::shared_ptr<IFader>& Slot() {
    static std::shared_ptr<IFader> slot;
    return slot;
}
} // namespace

IFader& Fader::fader() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_shared<FaderMode_1>();
        engine::ResetHooks::Add([] { Slot().reset(); });
    }
    return *slot;
}

// Passing null leaves the slot empty, and the next fader() call then goes back to FaderMode_1.
// References taken from fader() earlier should not be kept across this call.
void Fader::SetFader(std::shared_ptr<IFader> replacement) {
    fader(); // registers the reset
    Slot() = std::move(replacement);
}

engine::RoutineHandle Fader::Fade(float duration, std::function<void()> cb, bool ignoreTimeScale) {
    return fader().Fade(duration, std::move(cb), ignoreTimeScale);
}
engine::RoutineHandle Fader::Fade(float in, float out, std::function<void()> cb, bool ignoreTimeScale) {
    return fader().Fade(in, out, std::move(cb), ignoreTimeScale);
}
engine::RoutineHandle Fader::FadeIn(float duration, bool ignoreTimeScale) {
    return fader().FadeIn(duration, ignoreTimeScale);
}
engine::RoutineHandle Fader::FadeOut(float duration, bool ignoreTimeScale) {
    return fader().FadeOut(duration, ignoreTimeScale);
}

} // namespace Kovalto::Fade
