#pragma once
// The two numbers a collapsible list shares with the question toggles of its items (see
// CustomSetActive): the list's bottom offset as read, and the offset to set.
#include "engine/Component.h"

namespace Kovalto {

class PanelScrollingValues : public engine::Component {
public:
    float value = 0;
    float RectValue = 0;
};

} // namespace Kovalto
