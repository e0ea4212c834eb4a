#pragma once
// An on/off switch.
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

class Toggle : public ComponentOf<Toggle> {
public:
    bool isOn = false;
    bool interactable = true;
    Event<bool> onValueChanged;

    void SetIsOn(bool on) {
        if (on == isOn) return;
        isOn = on;
        onValueChanged.Invoke(isOn);
    }
    void SetIsOnWithoutNotify(bool on) { isOn = on; }
    // A touch: flips it when interactable and active.
    bool Press();
};

} // namespace engine
