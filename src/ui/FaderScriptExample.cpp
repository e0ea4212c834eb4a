/*
 * Hands fadeTime to the shared Fader, with a log line as the callback.
 */
#include "src/ui/FaderScriptExample.h"

#include "engine/Log.h"
#include "src/ui/Fader.h"

namespace Kovalto::Fade {

void FaderScriptExample::StartFadeEventButton() {
    Fader::Fade(fadeTime, [] { engine::Log::Info("Fade Completo"); });
}

} // namespace Kovalto::Fade
