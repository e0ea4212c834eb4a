#pragma once
// What a popup shows: header, message and a row of buttons, each with a label and an action.
#include "engine/Event.h"
#include "src/localization/StringID.h"

#include <functional>
#include <string>
#include <vector>

namespace Kovalto::Manager::Popup {

struct ButtonStyle {
    LocalizeLanguage::StringID nameButton;
    engine::Event<> action;

    ButtonStyle() = default;
    // A fixed (not localised) label.
    ButtonStyle(const std::string& nameButton, std::function<void()> onPress)
        : nameButton(LocalizeLanguage::StringID::NotLocalized(nameButton)) {
        if (onPress) action.AddListener(std::move(onPress));
    }
    ButtonStyle(LocalizeLanguage::StringID name, std::function<void()> onPress)
        : nameButton(std::move(name)) {
        if (onPress) action.AddListener(std::move(onPress));
    }
};

struct PopupStyle {
    std::string menssage;
    std::string header;
    std::vector<ButtonStyle> buttonsStyle;

    PopupStyle() = default;
    PopupStyle(std::string menssage, std::string header, std::vector<ButtonStyle> buttonsStyle)
        : menssage(std::move(menssage)), header(std::move(header)), buttonsStyle(std::move(buttonsStyle)) {}
};

} // namespace Kovalto::Manager::Popup
