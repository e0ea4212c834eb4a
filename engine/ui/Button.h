#pragma once
// A pressable button. Press() is what a touch does: it calls onClick only when the button is
// interactable (itself and every canvas group above it) and its object is active.
#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

namespace engine {

class Button : public ComponentOf<Button> {
public:
    bool interactable = true;
    Event<> onClick;

    // Interactable here and allowed by the canvas groups above.
    bool IsInteractable() const;
    // Returns whether the click went through.
    bool Press();
    // The visible texts below the button, joined by a space (its label on screen).
    std::string Label() const;
};

} // namespace engine
