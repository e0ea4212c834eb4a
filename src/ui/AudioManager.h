#pragma once
// The one sound player of the reward layer, on the object "Audio Manager" made at first use and
// kept across scene changes (gone after an engine reset, made again when next used). Cues play only
// while their switch (music or sound) is on.
#include "engine/ui/AudioSource.h"
#include "src/ui/AudioSettings.h"

namespace Kovalto::Manager::Audio {

class AudioManager {
public:
    static engine::AudioSource* audioSource();

    static bool CheckIsEnable(TypeAudio typeAudio);
    // Music replaces what plays and starts it; a sound plays once over whatever plays.
    static void PlayOneShot(const AudioSettings& audioSettings);
};

} // namespace Kovalto::Manager::Audio
