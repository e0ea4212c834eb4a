#pragma once
// The component on a popup template, beside its Window: fills header, message and buttons from a
// style. Popups are hidden on close and reused, never destroyed.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/PopupStyle.h"
#include "src/ui/Window.h"

#include <vector>

namespace Kovalto::Manager::Popup {

class Popup : public engine::ComponentOf<Popup> {
public:
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> menssageText;
    engine::Ref<engine::Button> buttonTemplate; // hidden; its child "Text" holds the label
    engine::Ref<engine::Button> closeButton;
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Ref<Window> window;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void SetValues(const PopupStyle& popupStyle);
    void Show();
    void Close();
    bool isOpen() const { return window && window->isActived(); }

private:
    // What waking does; also run before a popup that never woke is first filled.
    void Prepare();
    bool _prepared = false;
    int _closeListener = 0;
};

} // namespace Kovalto::Manager::Popup
