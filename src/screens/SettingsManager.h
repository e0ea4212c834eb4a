#pragma once
// The settings window ("SettingsModal", tag "Game"): music and sound switches, back, and the
// replay of the screen's guided tour. The switches are stored in MirelSettings and their mixer
// levels under "Music" and "Sound".
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <string>

namespace engine {
class Button;
}

namespace Kovalto::Screens {

class SettingsManager : public engine::ComponentOf<SettingsManager> {
public:
    static constexpr const char* kWindowName = "SettingsModal";
    static constexpr float kOnVolume = 1;
    static constexpr float kOffVolume = -80;

    engine::Ref<engine::Button> backButton, tutorialButton;
    engine::Ref<engine::Button> musicButton, soundButton; // the switches
    engine::Ref<engine::GameObject> musicOff, soundOff;
    std::string musicMixer = "Music";
    std::string soundMixer = "Sound";

    void Awake() override;
    void OnEnable() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void TutorialEventButton();
    void BackButtonEvent();
    void MusicEventForButton();
    void SoundEventForButton();
    void SetMusic(bool enable);
    void SetSound(bool enable);
};

// The in-game settings popup: shown by its button, closed by the same button after its closing
// animation.
class SettingsOptions : public engine::ComponentOf<SettingsOptions> {
public:
    static constexpr const char* kCloseState = "InGameMapSettingsPopupClose";
    engine::Ref<engine::GameObject> settingsAnim; // holds the popup's animation player
    engine::Ref<engine::GameObject> settingsPopup;

    void RemapRefs(const engine::RefRemapper& map) override {
        map(settingsAnim);
        map(settingsPopup);
    }
    void OnSettingsButtonPressed();

private:
    engine::Routine Close();
    bool _closing = false;
};

// The settings button of a screen.
class SettingsButton : public engine::ComponentOf<SettingsButton> {
public:
    // Opens the settings window on the home screen, the map and during play only.
    static void SettingButtonEvent();
};

} // namespace Kovalto::Screens
