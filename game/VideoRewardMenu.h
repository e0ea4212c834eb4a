#pragma once
// The module's menus that pay for a rewarded video ("GemsShop", "LiveShop", "PreFailed"), the
// lives refill button and the booster purchase. The video comes from ModuleHooks::showRewardedVideo; the
// reward is granted and the menu closed only when the video reports the reward earned.
#include "engine/Component.h"

#include <string>

namespace Match3 {

enum class VideoReward { Gems, Lives, Continue, Booster };

class VideoRewardMenu : public engine::ComponentOf<VideoRewardMenu> {
public:
    std::string menuName;
    VideoReward reward = VideoReward::Gems;
    int amount = 0;          // gems granted, extra moves for a continue, or a booster's gem price
    std::string boosterName; // the booster bought

    // The watch-a-video button. False when no video can be asked for.
    bool WatchVideo();
};

// Boosters owned, in plain preferences ("Booster_<name>").
class Boosters {
public:
    static int Count(const std::string& name);
    // Spends `gemPrice` gems for one booster; false (nothing spent) when the gems do not suffice.
    static bool Buy(const std::string& name, int gemPrice);
};

} // namespace Match3
