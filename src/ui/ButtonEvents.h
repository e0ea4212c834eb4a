#pragma once
// The ready-made button actions (see BaseEventForButton): each does one thing when pressed.
#include "engine/Event.h"
#include "src/localization/StringID.h"
#include "src/ui/AudioSettings.h"
#include "src/ui/BaseEventForButton.h"
#include "src/ui/PopupStyle.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTransitionSettings.h"

#include <string>
#include <vector>

namespace Kovalto::EventsForButton {

class WindowEventForButton : public engine::ComponentOf<WindowEventForButton, BaseEventForButton> {
public:
    enum class TypeEvent { Open = 0, Close = 1 };

    TypeEvent typeEvent = TypeEvent::Open;
    Manager::WindowTransitionSettings transitionSettings;
    bool setPainel = false;
    int modalPainelIndex = 0;

    // Open: the window, then its panel when one opened and setPainel is set. Close: the window of
    // that name.
    void OnClickEvent() override;
    // Switches the modal of an opened window (on it or below it) to `painelIndex`.
    static void SetPainelOf(Manager::Window* opened, int painelIndex);
};

class PopupEventForButton : public engine::ComponentOf<PopupEventForButton, BaseEventForButton> {
public:
    std::string popupName;
    LocalizeLanguage::StringID menssage;
    LocalizeLanguage::StringID header;
    std::vector<Manager::Popup::ButtonStyle> buttonsStyle;

    void OnClickEvent() override;
    void ClosePopup();
};

class SceneButtonEvent : public engine::ComponentOf<SceneButtonEvent, BaseEventForButton> {
public:
    std::string sceneName;
    void OnClickEvent() override;
};

class AudioEventForButton : public engine::ComponentOf<AudioEventForButton, BaseEventForButton> {
public:
    Manager::Audio::AudioSettings audioSettings;
    void OnClickEvent() override;
};

// Signs out, then goes straight back to the start-up scene, whose sequence runs again.
class LogoutEventButton : public engine::ComponentOf<LogoutEventButton, BaseEventForButton> {
public:
    void OnClickEvent() override;
};

// Nobody signed in counts as anonymous.
class AnonymousEventForButton : public engine::ComponentOf<AnonymousEventForButton, BaseEventForButton> {
public:
    engine::Event<> anonymousOnClickEvent;
    engine::Event<> noAnonymousOnClickEvent;
    void OnClickEvent() override;
};

} // namespace Kovalto::EventsForButton
