#pragma once
// The module's sound and music buttons. A press flips the channel: on sets the mixer volume
// ("SoundVolume" or "MusicVolume") to 1 dB, hides the off icon and enables the button's graphic;
// off sets -80 dB, shows the icon and disables the graphic. Then the app hears of the switch
// (ModuleHooks::audioSwitched), the volume is kept as a whole number ("Sound" or "Music") and the
// preferences are saved.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

#include <string>

namespace Match3 {

enum class AudioChannel { Sound, Music };

class AudioToggle : public engine::ComponentOf<AudioToggle> {
public:
    static constexpr float kOnVolume = 1;
    static constexpr float kOffVolume = -80;

    AudioChannel channel = AudioChannel::Sound;
    std::string mixerName = "Match3";
    engine::Ref<engine::GameObject> offIcon;
    engine::Ref<engine::Image> graphic;

    // Shows the state kept from the last press.
    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(offIcon);
        remap(graphic);
    }
    void Toggle();
    bool IsOn() const;

private:
    void Apply(bool on);
    const char* VolumeParameter() const {
        return channel == AudioChannel::Sound ? "SoundVolume" : "MusicVolume";
    }
    const char* PrefsKey() const { return channel == AudioChannel::Sound ? "Sound" : "Music"; }
};

} // namespace Match3
