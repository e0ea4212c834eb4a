#pragma once
// An example control: a button runs a full fade and logs in its middle.
#include "engine/Component.h"

namespace Kovalto::Fade {

class FaderScriptExample : public engine::ComponentOf<FaderScriptExample> {
public:
    float fadeTime = 1;
    void StartFadeEventButton();
};

} // namespace Kovalto::Fade
