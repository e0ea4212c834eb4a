#pragma once
// A component that wires its own listener onto a button keeps the listener's id. When the component
// is copied along with the button, the copy's button carries that listener too (bound to the
// original), so the copy drops it and wires its own when it wakes.
#include "engine/Component.h"
#include "engine/ui/Button.h"

namespace Kovalto::UI {

inline void DropCopiedListener(const engine::RefRemapper& map, engine::Ref<engine::Button>& button,
                               int& listener) {
    engine::Button* before = button.get();
    map(button);
    if (listener && button && button.get() != before) button->onClick.RemoveListener(listener);
    listener = 0;
}

} // namespace Kovalto::UI
