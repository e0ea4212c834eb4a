/*
 * Keeps no on/off flag of its own: the off icon's active state is the answer, which Start restores
 * from the preference and Toggle reads, inverts and applies.
 */
#include "game/AudioToggle.h"

#include "engine/PlayerPrefs.h"
#include "engine/ui/AudioMixer.h"
#include "game/ModuleHooks.h"

namespace Match3 {

void AudioToggle::Start() {
    // With nothing stored the default is 1, so the channel starts on; only -80 or lower reads as
    // off.
    Apply(engine::PlayerPrefs::GetInt(PrefsKey(), static_cast<int>(kOnVolume)) > kOffVolume);
}

bool AudioToggle::IsOn() const {
    return !(offIcon && offIcon->activeSelf());
}

void AudioToggle::Apply(bool on) {
    engine::AudioMixer::Named(mixerName).SetFloat(VolumeParameter(), on ? kOnVolume : kOffVolume);
    if (offIcon) offIcon->SetActive(!on);
    if (graphic) graphic->SetEnabled(on);
}

void AudioToggle::Toggle() {
    const bool on = !IsOn();
    Apply(on);
    if (auto& switched = ModuleHooks::Get().audioSwitched) switched(channel, on);
    float volume = on ? kOnVolume : kOffVolume;
    engine::AudioMixer::Named(mixerName).GetFloat(VolumeParameter(), volume);
    engine::PlayerPrefs::SetInt(PrefsKey(), static_cast<int>(volume));
    engine::PlayerPrefs::Save();
}

} // namespace Match3
