#pragma once
// The module's menus that pay for a rewarded video ("GemsShop", "LiveShop", "PreFailed") and the
// lives refill button. The video comes from ModuleHooks::showRewardedVideo; the reward is granted
// and the menu closed only when the video reports the reward earned.
#include "engine/Component.h"

#include <string>

namespace Match3 {

enum class VideoReward { Gems, Lives, Continue };

class VideoRewardMenu : public engine::ComponentOf<VideoRewardMenu> {
public:
    std::string menuName;
    VideoReward reward = VideoReward::Gems;
    int amount = 0; // gems granted, or extra moves for a continue

    // The watch-a-video button. False when no video can be asked for.
    bool WatchVideo();
};

} // namespace Match3
