#pragma once
// The level map: it generates one node per level (plus the last-level node), refreshes their
// stars and locks from the star store, and opens levels. Lock rule: level n is unlocked when n
// is 1 or level n-1 has at least one star.
//
// Process-wide, as the reward layer relies on: the star store (replaceable), the highest level
// number any node has had, and the flag that opens "OpenLevel" directly when the map next starts.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/ILevelsProgress.h"

#include <memory>
#include <vector>

namespace Match3 {

class MapLevel;
class LastLevelNode;

class LevelsMap : public engine::ComponentOf<LevelsMap> {
public:
    LevelsMap() = default;
    explicit LevelsMap(int count) : levelCount(count) {}

    // Levels to generate when it wakes; 0 takes LevelLoader::LevelCount().
    int levelCount = 0;

    static LevelsMap* Instance();

    static ILevelsProgress& Progress();
    static void OverrideProgress(std::unique_ptr<ILevelsProgress> store);
    static int MaxLevel();
    static void RaiseMaxLevel(int level);
    static bool IsLevelLocked(int level);
    // When the map next starts it opens "OpenLevel", if that level is open on the map.
    static void SetOpenLevelOnLoad(bool open);
    static bool OpenLevelOnLoad();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    bool IsGenerated() const { return _generated; }
    const std::vector<engine::Ref<MapLevel>>& Nodes() const { return _nodes; }
    LastLevelNode* LastLevel() const { return _lastLevel.get(); }
    MapLevel* Node(int level) const;

    // Highest number among unlocked nodes, as of the last refresh (0 before any).
    int GetLastestReachedLevel() const;
    // Stores the stars when they beat the stored count, then refreshes the map.
    void CompleteLevel(int level, int starsCount);
    // The same for many levels (level, stars), with one refresh at the end.
    void CompleteLevels(const std::vector<std::pair<int, int>>& levels);
    void Refresh();
    // Records the level as the one being played and starts it.
    void OpenLevel(int level);

private:
    void Generate();
    bool _generated = false;
    std::vector<engine::Ref<MapLevel>> _nodes;
    engine::Ref<LastLevelNode> _lastLevel;
};

} // namespace Match3
