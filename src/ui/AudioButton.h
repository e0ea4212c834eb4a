#pragma once
// The music or sound switch: a press flips the stored switch; the button's image is white while
// it is on and black while it is off.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "src/ui/AudioSettings.h"

namespace Kovalto::Manager::Audio {

class AudioButton : public engine::ComponentOf<AudioButton> {
public:
    TypeAudio typeAudio = TypeAudio::Sound;
    engine::Ref<engine::Button> button;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void OnPress();
    void CheckButton();

private:
    int _listener = 0;
};

// Plays its cue when something calls it (an animation or another component's event).
class AudioEvent : public engine::ComponentOf<AudioEvent> {
public:
    AudioSettings audioSettings;
    void PlayAudioEvent();
};

} // namespace Kovalto::Manager::Audio
