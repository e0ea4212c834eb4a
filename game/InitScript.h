#pragma once
// The module's initialisation component. When it wakes, its first action is the app's
// initialisation hook (the level pack update), run as a routine of this component so it stops
// with it; the module's own set-up does not wait for it.
#include "engine/Component.h"

namespace Match3 {

class InitScript : public engine::ComponentOf<InitScript> {
public:
    void Awake() override;
};

} // namespace Match3
