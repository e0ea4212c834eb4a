/*
 * Ties a button to the stored music or sound switch and plays a configured cue on request. Start
 * hooks OnPress to the button; OnPress flips the stored value, and CheckButton then colours the
 * image from that value, so no second copy of the state has to be kept in step.
 */
#include "src/ui/AudioButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/AudioManager.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::Manager::Audio {

void AudioButton::Start() {
    if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (button) {
        engine::Ref<AudioButton> self(this);
        _listener = button->onClick.AddListener([self] {
            if (auto* me = self.get()) me->OnPress();
        });
    }
    CheckButton();
}

void AudioButton::OnDestroy() {
    // An id of 0 means no listener was added, as when the component is destroyed before Start.
    if (button && _listener) button->onClick.RemoveListener(_listener);
    _listener = 0;
}

void AudioButton::RemapRefs(const engine::RefRemapper& map) {
    UI::DropCopiedListener(map, button, _listener);
}

void AudioButton::OnPress() {
    if (typeAudio == TypeAudio::Music)
        MirelSettings::IsMusic(!MirelSettings::IsMusic());
    else
        MirelSettings::IsSound(!MirelSettings::IsSound());
    CheckButton();
}

void AudioButton::CheckButton() {
    if (!button) return;
    auto* image = button->GetComponent<engine::Image>();
    if (!image) return;
    image->color = AudioManager::CheckIsEnable(typeAudio) ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
}

void AudioEvent::PlayAudioEvent() {
    AudioManager::PlayOneShot(audioSettings);
}

} // namespace Kovalto::Manager::Audio
