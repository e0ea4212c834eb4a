#pragma once
// The level map's star store: stars live in the signed-in player's record (level_stars), not on
// the device. Installed once per process by LevelRewardLayer::Install.
#include "game/ILevelsProgress.h"

namespace Kovalto {

class DBProgressLevelStars : public Match3::ILevelsProgress {
public:
    // The player's stars for the level, 0 without an entry or without a signed-in player.
    int LoadLevelStarsCount(int level) override;
    // Player::SetLevelStarDB; without a signed-in player nothing can be kept (logged).
    void SaveLevelStarsCount(int level, int starsCount) override;
    // Not supported: throws std::logic_error.
    void ClearLevelProgress(int level) override;
};

} // namespace Kovalto
