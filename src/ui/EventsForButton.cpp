/*
 * Wires each configured action to the button as its own onClick listener and keeps the ids, so
 * that OnDestroy can take exactly those off again.
 */
#include "src/ui/EventsForButton.h"

#include "engine/GameObject.h"

namespace Kovalto::EventsForButton {

void EventsForButton::Start() {
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (!button) return;
    for (auto& entry : baseEventsForButton)
        _listeners.push_back(button->onClick.AddListener([entry] {
            if (auto* e = entry.get(); e && e->isActive) e->OnClickEvent();
        }));
}

void EventsForButton::OnDestroy() {
    if (button)
        for (int id : _listeners)
            button->onClick.RemoveListener(id);
    _listeners.clear();
}

void EventsForButton::RemapRefs(const engine::RefRemapper& map) {
    map.All(baseEventsForButton);
    engine::Button* before = button.get();
    map(button);
    // If the mapping leaves the button unchanged, the ids belong to the original's listeners,
    // which must stay. The ids are dropped either way, and Start adds new ones.
    if (button && button.get() != before)
        for (int id : _listeners)
            button->onClick.RemoveListener(id);
    _listeners.clear();
}

} // namespace Kovalto::EventsForButton
