#pragma once
// A sound player: which clip, how loud, and whether it is playing. Nothing is heard here;
// the state is what tests and the console see.
#include "engine/Component.h"

#include <string>
#include <vector>

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::string clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    std::string outputMixerGroup;

    bool isPlaying() const { return _playing; }
    void Play() { _playing = !clip.empty(); }
    void Stop() { _playing = false; }
    void Pause() { _playing = false; }
    void PlayOneShot(const std::string& oneShot, float volumeScale = 1) {
        (void)volumeScale;
        _oneShots.push_back(oneShot);
    }
    const std::vector<std::string>& oneShots() const { return _oneShots; }

    void Awake() override {
        if (playOnAwake) Play();
    }
    void OnDisable() override { _playing = false; }

private:
    bool _playing = false;
    std::vector<std::string> _oneShots;
};

} // namespace engine
