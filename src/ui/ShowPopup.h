#pragma once
// A control that shows the default popup with a fixed message.
#include "engine/Component.h"

namespace Kovalto {

class ShowPopup : public engine::ComponentOf<ShowPopup> {
public:
    void ShowPopupComplete();
};

} // namespace Kovalto
