/*
 * Keeps each level's stars as an int preference keyed by level number, so level 12 uses
 * "Level.12.StarsCount".
 */
#include "game/ILevelsProgress.h"

#include "engine/PlayerPrefs.h"

#include <string>

namespace Match3 {
namespace {
std::string Key(int level) {
    return "Level." + std::to_string(level) + ".StarsCount";
}
} // namespace

// A level never saved and a cleared one both read as 0 stars.
int PlayerPrefsLevelsProgress::LoadLevelStarsCount(int level) {
    return engine::PlayerPrefs::GetInt(Key(level), 0);
}

void PlayerPrefsLevelsProgress::SaveLevelStarsCount(int level, int starsCount) {
    engine::PlayerPrefs::SetInt(Key(level), starsCount);
}

void PlayerPrefsLevelsProgress::ClearLevelProgress(int level) {
    engine::PlayerPrefs::DeleteKey(Key(level));
}

} // namespace Match3
