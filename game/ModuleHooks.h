#pragma once
// The module's calls out to the app around it: the ads layer and the level bundles fill these in.
// An empty hook means the app offers nothing there (no ad, no downloaded level).
#include "engine/Routine.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace Match3 {

enum class AudioChannel;

struct ModuleHooks {
    // Each time the map state is entered (the interstitial of the map).
    std::function<void()> enteredMap;
    // A rewarded video; `done(true)` when the player earned the reward.
    std::function<void(std::function<void(bool rewarded)> done)> showRewardedVideo;
    // First action of the initialisation component, run as its own routine.
    std::function<engine::Routine()> initialize;
    // A level container from a downloaded level pack, before the built-in ones.
    std::function<std::optional<nlohmann::json>(int level)> levelFromPack;
    // How many levels the downloaded pack holds (0 or absent: the built-in levels decide).
    std::function<int()> packLevelCount;
    // The player switched the module's sound or music on or off.
    std::function<void(AudioChannel channel, bool on)> audioSwitched;
    // A level has opened for play.
    std::function<void(int level)> levelStarted;

    static ModuleHooks& Get();
};

} // namespace Match3
