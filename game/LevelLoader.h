#pragma once
// Finds the container of a level: a downloaded pack first (unless the level-testing switch
// "OpenLevelTest" is on or built-in levels are forced), then "Levels/Level_<n>", then the
// combined "Levels/LevelScriptable", whose list is reused in turn for numbers beyond it. The
// built-in files are read once, again only after the resource store changes.
#include "game/LevelContainer.h"

#include <optional>

namespace Match3 {

enum class LevelSource { PackFirst, BuiltInOnly };

class LevelLoader {
public:
    // A copy of the level's data, its number set to `level`; nullopt when no source has one.
    static std::optional<LevelContainer> Load(int level, LevelSource source = LevelSource::PackFirst);
    // Levels on the map: the pack's count when it names one, else the consecutive built-in
    // "Levels/Level_<n>" from 1.
    static int LevelCount();
    // The consecutive built-in "Levels/Level_<n>" from 1.
    static int BuiltInLevelCount();
};

} // namespace Match3
