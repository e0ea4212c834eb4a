/*
 * Plays cues through one shared audio source, after checking the stored switch for the cue's type.
 */
#include "src/ui/AudioManager.h"

#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "src/storage/MirelSettings.h"

namespace Kovalto::Manager::Audio {

engine::AudioSource* AudioManager::audioSource() {
    static engine::ResetStatic<engine::Ref<engine::AudioSource>> source;
    auto& ref = source.Get();
    // Empty on first use, and again after a reset; a new object is then made.
    if (!ref) {
        auto* object = engine::GameObject::Create("Audio Manager");
        engine::DontDestroyOnLoad(object);
        ref = engine::Ref<engine::AudioSource>(object->AddComponent<engine::AudioSource>());
    }
    return ref.get();
}

bool AudioManager::CheckIsEnable(TypeAudio typeAudio) {
    switch (typeAudio) {
    case TypeAudio::Music:
        return MirelSettings::IsMusic();
    case TypeAudio::Sound:
        return MirelSettings::IsSound();
    }
    // Reached only by a value outside the enumerators, which counts as switched off.
    return false;
}

void AudioManager::PlayOneShot(const AudioSettings& audioSettings) {
    // Checked before audioSource(), so a cue that is switched off does not create the player.
    // Music that is already playing is not touched.
    if (!CheckIsEnable(audioSettings.typeAudio)) return;
    auto* source = audioSource();
    if (audioSettings.typeAudio == TypeAudio::Music) {
        source->clip = audioSettings.audioClip;
        source->loop = audioSettings.loop;
        source->Play();
    } else {
        source->PlayOneShot(audioSettings.audioClip, audioSettings.volume);
    }
}

} // namespace Kovalto::Manager::Audio
