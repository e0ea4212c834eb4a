/*
 * Forwards the map's star reads and writes to the current player's record, checking on each call
 * that there is one.
 */
#include "src/rewards/DBProgressLevelStars.h"

#include "engine/Log.h"
#include "src/database/Player.h"

#include <stdexcept>
#include <string>

namespace Kovalto {

using DataBase::Player;

int DBProgressLevelStars::LoadLevelStarsCount(int level) {
    return Player::current ? Player::current->GetLevelStar(level) : 0;
}

void DBProgressLevelStars::SaveLevelStarsCount(int level, int starsCount) {
    if (!Player::current) {
        engine::Log::Warning("No player signed in: the stars of level " + std::to_string(level) +
                             " were not kept.");
        return;
    }
    // Reached only with a player present; this layer keeps no copy, so later loads read the record
    // again.
    Player::current->SetLevelStarDB(level, starsCount);
}

void DBProgressLevelStars::ClearLevelProgress(int) {
    throw std::logic_error("The method or operation is not implemented.");
}

} // namespace Kovalto
