#pragma once
// What a sound or music cue plays: the clip, how loud, whether it loops, and on which switch.
#include <string>

namespace Kovalto::Manager::Audio {

enum class TypeAudio { Sound = 0, Music = 1 };

struct AudioSettings {
    TypeAudio typeAudio = TypeAudio::Sound;
    float volume = 1;
    bool loop = false;
    std::string audioClip;

    AudioSettings() = default;
    explicit AudioSettings(std::string audioClip) : audioClip(std::move(audioClip)) {}
    AudioSettings(std::string audioClip, float volume, TypeAudio typeAudio)
        : typeAudio(typeAudio), volume(volume), audioClip(std::move(audioClip)) {}
};

} // namespace Kovalto::Manager::Audio
