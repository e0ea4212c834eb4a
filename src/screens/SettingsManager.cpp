/*
 * Runs the settings window, the in-game settings popup and the button that opens the window. Each
 * sound switch follows one path: the handler inverts the stored setting, and SetMusic or SetSound
 * then updates the icon, the setting and the mixer together. Which buttons the window offers, and
 * where back leads, depends on GameState.
 */
#include "src/screens/SettingsManager.h"

#include "engine/Busy.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AudioMixer.h"
#include "engine/ui/Button.h"
#include "game/GameState.h"
#include "game/MapSwitcher.h"
#include "src/storage/MirelSettings.h"
#include "src/tutorials/TutorialManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Screens {
namespace {

using Match3::GameState;
using Match3::GameStatus;

// Sets the mixer level, then stores what the mixer reads back, as a whole number.
void Apply(const std::string& mixer, const char* parameter, const char* key, bool enable) {
    auto& m = engine::AudioMixer::Named(mixer);
    m.SetFloat(parameter, enable ? SettingsManager::kOnVolume : SettingsManager::kOffVolume);
    // Stays 0 if the mixer does not fill it in. The cast below drops the fraction, so -79.6 would
    // be stored as -79.
    float value = 0;
    m.GetFloat(parameter, value);
    engine::PlayerPrefs::SetInt(key, static_cast<int>(value));
    engine::PlayerPrefs::Save();
}

} // namespace

void SettingsManager::Awake() {
    // Bound here, so each instance of the window answers its own buttons.
    engine::Ref<SettingsManager> self(this);
    auto bind = [&self](const engine::Ref<engine::Button>& button, void (SettingsManager::*handler)()) {
        if (button)
            button->onClick.AddListener([self, handler] {
                // The listener holds a Ref and not a bare pointer, so a press after the window is
                // gone does nothing.
                if (auto* me = self.get()) (me->*handler)();
            });
    };
    bind(backButton, &SettingsManager::BackButtonEvent);
    bind(tutorialButton, &SettingsManager::TutorialEventButton);
    bind(musicButton, &SettingsManager::MusicEventForButton);
    bind(soundButton, &SettingsManager::SoundEventForButton);
}

void SettingsManager::RemapRefs(const engine::RefRemapper& map) {
    map(musicButton);
    map(soundButton);
    map(backButton);
    map(tutorialButton);
    map(musicOff);
    map(soundOff);
}

// Runs each time the window is shown. Passing the stored settings through the setters brings icons
// and mixer into line with them, and also saves the preferences.
void SettingsManager::OnEnable() {
    SetMusic(MirelSettings::IsMusic());
    SetSound(MirelSettings::IsSound());
    GameStatus state = GameState::Get();
    if (backButton) backButton->gameObject()->SetActive(state != GameStatus::Main);
    if (tutorialButton) tutorialButton->gameObject()->SetActive(state == GameStatus::Map);
}

void SettingsManager::SetMusic(bool enable) {
    if (musicOff) musicOff->SetActive(!enable);
    MirelSettings::IsMusic(enable);
    Apply(musicMixer, "MusicVolume", "Music", enable);
}

void SettingsManager::SetSound(bool enable) {
    if (soundOff) soundOff->SetActive(!enable);
    MirelSettings::IsSound(enable);
    Apply(soundMixer, "SoundVolume", "Sound", enable);
}

void SettingsManager::MusicEventForButton() {
    SetMusic(!MirelSettings::IsMusic());
}

void SettingsManager::SoundEventForButton() {
    SetSound(!MirelSettings::IsSound());
}

void SettingsManager::TutorialEventButton() {
    // While a tour is playing the press is ignored and the window stays open.
    if (TutorialModals::TutorialManager::tutorialIsPlayng()) return;
    if (auto* tour = TutorialModals::TutorialManager::Instance()) tour->StartTutorial();
    Manager::WindowManager::CloseWindow(kWindowName);
}

// Goes back one level: from the map to the home screen, and from elsewhere to the map. The state
// is set before the scene is loaded, so code starting in the new scene already reads the new one.
void SettingsManager::BackButtonEvent() {
    Manager::WindowManager::CloseWindow(kWindowName);
    if (GameState::Get() == GameStatus::Map) {
        GameState::Set(GameStatus::Main);
        engine::SceneManager::LoadScene("main");
        return;
    }
    // The time scale is global and would otherwise carry over from the level into the map.
    engine::Time::timeScale = 1;
    GameState::Set(GameStatus::Map);
    engine::SceneManager::LoadScene(Match3::MapSwitcher::Load().mapScene);
}

void SettingsOptions::OnSettingsButtonPressed() {
    // Presses during the closing animation are ignored, so a second Close cannot start.
    if (!settingsPopup || _closing) return;
    if (settingsPopup->activeSelf())
        StartRoutine(Close());
    else
        settingsPopup->SetActive(true);
}

engine::Routine SettingsOptions::Close() {
    _closing = true;
    // Lives in the routine's frame, so it is held through the wait until the routine ends.
    engine::Busy::Hold hold;
    if (auto* anim = settingsAnim ? settingsAnim->GetComponent<engine::Animator>() : nullptr)
        anim->Play(kCloseState);
    // A fixed time, not read from the animation; a longer closing clip needs a longer wait here.
    co_await engine::WaitForSeconds(0.6);
    if (settingsPopup) settingsPopup->SetActive(false);
    _closing = false;
}

void SettingsButton::SettingButtonEvent() {
    GameStatus state = GameState::Get();
    if (state != GameStatus::Main && state != GameStatus::Map && state != GameStatus::Playing) return;
    // The window reads the same GameState when enabled, so during play it offers back but not the
    // tour.
    Manager::WindowManager::SetWindow(Tag::LocalizeTag("Game"), SettingsManager::kWindowName, true, false);
}

} // namespace Kovalto::Screens
