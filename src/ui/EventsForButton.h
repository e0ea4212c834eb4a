#pragma once
// Beside a button: runs its configured actions in list order on every press, each only while its
// isActive is set at the time of the press.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "src/ui/BaseEventForButton.h"

#include <vector>

namespace Kovalto::EventsForButton {

class EventsForButton : public engine::ComponentOf<EventsForButton> {
public:
    std::vector<engine::Ref<BaseEventForButton>> baseEventsForButton;
    engine::Ref<engine::Button> button;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

private:
    std::vector<int> _listeners;
};

} // namespace Kovalto::EventsForButton
