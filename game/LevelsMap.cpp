/*
 * Builds the map's nodes and keeps them in step with the star store. Awake generates the nodes,
 * OnEnable refreshes their stars and locks, and Start may then go straight into the level queued
 * under "OpenLevel". New stars go to the store first and reach the nodes through Refresh, which
 * also passes the highest starred level to the reward layer. The store, the highest level number
 * and the open flag are process-wide, so they outlast a single map.
 */
#include "game/LevelsMap.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "game/LevelLoader.h"
#include "game/LevelManager.h"
#include "game/MapLevel.h"
#include "game/RewardLayer.h"

#include <algorithm>
#include <string>

namespace Match3 {
namespace {

struct Shared {
    std::unique_ptr<ILevelsProgress> progress;
    int maxLevel = 0;
    bool openLevelOnLoad = false;
    engine::Ref<LevelsMap> instance;
};

Shared& TheShared() {
    static engine::ResetStatic<Shared> shared;
    return shared.Get();
}

} // namespace

LevelsMap* LevelsMap::Instance() {
    return TheShared().instance.get();
}

ILevelsProgress& LevelsMap::Progress() {
    auto& shared = TheShared();
    if (!shared.progress) shared.progress = std::make_unique<PlayerPrefsLevelsProgress>();
    return *shared.progress;
}

// Destroys the previous store, so references obtained from Progress() end here. Passing null
// brings back the PlayerPrefs store on the next Progress() call.
void LevelsMap::OverrideProgress(std::unique_ptr<ILevelsProgress> store) {
    TheShared().progress = std::move(store);
}

int LevelsMap::MaxLevel() {
    return TheShared().maxLevel;
}
void LevelsMap::RaiseMaxLevel(int level) {
    TheShared().maxLevel = std::max(TheShared().maxLevel, level);
}

bool LevelsMap::IsLevelLocked(int level) {
    return level > 1 && Progress().LoadLevelStarsCount(level - 1) < 1;
}

void LevelsMap::SetOpenLevelOnLoad(bool open) {
    TheShared().openLevelOnLoad = open;
}
bool LevelsMap::OpenLevelOnLoad() {
    return TheShared().openLevelOnLoad;
}

void LevelsMap::Awake() {
    TheShared().instance = engine::Ref<LevelsMap>(this);
    if (!_generated) Generate();
}

void LevelsMap::Generate() {
    int count = levelCount > 0 ? levelCount : LevelLoader::LevelCount();
    _nodes.clear();
    for (int n = 1; n <= count; ++n) {
        auto* node = engine::GameObject::Create("Level_" + std::to_string(n), gameObject());
        _nodes.emplace_back(node->AddComponent<MapLevel>(n));
    }
    // Stands outside `_nodes`, so Refresh and Node() pass it by. With 3 levels it gets number 4,
    // and its empty Awake keeps that 4 out of MaxLevel.
    auto* last = engine::GameObject::Create("LastLevel", gameObject());
    _lastLevel = engine::Ref<LastLevelNode>(last->AddComponent<LastLevelNode>());
    _lastLevel->number = count + 1;
    _generated = true;
}

void LevelsMap::OnEnable() {
    if (_generated) Refresh();
}

void LevelsMap::Start() {
    if (!OpenLevelOnLoad()) return;
    // Cleared before the checks below, so one request is tried once even when it is turned down.
    SetOpenLevelOnLoad(false);
    // The level after the map's last one is not a level yet: the player stays on the map, where
    // the end of the levels is shown, instead of being sent into a level beyond it.
    const int level = engine::PlayerPrefs::GetInt("OpenLevel", 0);
    auto* node = Node(level);
    // Nodes are created locked, so this relies on an earlier Refresh having set the real locks.
    if (!node || node->isLocked) {
        engine::Log::Info("Level " + std::to_string(level) + " is not open on the map; staying on the map");
        return;
    }
    OpenLevel(level);
}

void LevelsMap::OnDestroy() {
    if (TheShared().instance.get() == this) TheShared().instance.Reset();
}

void LevelsMap::RemapRefs(const engine::RefRemapper& remap) {
    remap.All(_nodes);
    remap(_lastLevel);
}

MapLevel* LevelsMap::Node(int level) const {
    for (auto& node : _nodes)
        if (node && node->number == level) return node.get();
    return nullptr;
}

// With stars on levels 1 and 2 of 5, nodes 1 to 3 are unlocked and the result is 3.
int LevelsMap::GetLastestReachedLevel() const {
    int reached = 0;
    for (auto& node : _nodes)
        if (node && !node->isLocked) reached = std::max(reached, node->number);
    return reached;
}

void LevelsMap::CompleteLevel(int level, int starsCount) {
    CompleteLevels({{level, starsCount}});
}

void LevelsMap::CompleteLevels(const std::vector<std::pair<int, int>>& levels) {
    auto& store = Progress();
    // The stored count is read again for each pair, so a level listed twice keeps its better
    // result.
    for (auto [level, starsCount] : levels)
        if (starsCount > store.LoadLevelStarsCount(level)) store.SaveLevelStarsCount(level, starsCount);
    Refresh();
}

void LevelsMap::Refresh() {
    int last = 0;
    for (auto& node : _nodes) {
        if (!node) continue;
        int stars = Progress().LoadLevelStarsCount(node->number);
        node->UpdateState(stars, IsLevelLocked(node->number));
        // Nodes are in ascending order, so the last hit is the highest. Gaps do not stop it: stars
        // on 1 and 3 give 3.
        if (stars >= 1) last = node->number;
    }
    engine::PlayerPrefs::SetInt("LastLevelGame", last);
    if (auto* layer = RewardLayer::Get()) layer->MapRefreshed(last);
}

void LevelsMap::OpenLevel(int level) {
    auto* manager = LevelManager::Instance();
    if (!manager) {
        engine::Log::Error("No level manager in the scene to open level " + std::to_string(level));
        return;
    }
    // No lock check is made here; Start and MapLevel::Release check before they call.
    engine::PlayerPrefs::SetInt("OpenLevel", level);
    manager->StartLevel(level);
}

} // namespace Match3
