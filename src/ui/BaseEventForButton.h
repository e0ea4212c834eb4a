#pragma once
// One configurable action of a button (see EventsForButton): open or close a window, show a popup,
// change scene, play a sound, sign out, branch on anonymous players.
#include "engine/Component.h"

namespace Kovalto::EventsForButton {

class BaseEventForButton : public engine::Component {
public:
    bool isActive = true;
    virtual void OnClickEvent() {}
};

} // namespace Kovalto::EventsForButton
