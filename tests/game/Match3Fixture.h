#pragma once
// A small map scene for the module's own tests: map, level manager and win menu, with an
// in-memory star store and a reward layer that records what the module tells it.
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/ILevelsProgress.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MenuComplete.h"
#include "game/RewardLayer.h"
#include "tests/support/EngineTest.h"

#include <map>
#include <memory>
#include <vector>

namespace mirel::test {

struct MemoryProgress : Match3::ILevelsProgress {
    std::map<int, int> stars;
    std::vector<std::pair<int, int>> saves;
    int LoadLevelStarsCount(int level) override { return stars.count(level) ? stars[level] : 0; }
    void SaveLevelStarsCount(int level, int count) override {
        stars[level] = count;
        saves.emplace_back(level, count);
    }
    void ClearLevelProgress(int level) override { stars.erase(level); }
};

struct RecordingRewardLayer : Match3::IRewardLayer {
    std::vector<int> wins;      // won level as the menu saw it
    std::vector<int> winStars;  // stars in the store when the listener ran
    std::vector<int> refreshes; // last completed level per refresh
    int lastLevelPresses = 0;
    bool waitMode = false;
    MemoryProgress* progress = nullptr;
    void LevelWon(Match3::MenuComplete& menu) override {
        wins.push_back(menu.wonLevel());
        winStars.push_back(progress ? progress->LoadLevelStarsCount(menu.wonLevel()) : -1);
    }
    void MapRefreshed(int last) override { refreshes.push_back(last); }
    void LastLevelPressed() override { ++lastLevelPresses; }
    bool WaitMode() const override { return waitMode; }
};

class Match3Test : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto store = std::make_unique<MemoryProgress>();
        progress = store.get();
        Match3::LevelsMap::OverrideProgress(std::move(store));
        layer = std::make_shared<RecordingRewardLayer>();
        layer->progress = progress;
        Match3::RewardLayer::Set(layer);
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"game", [this] { BuildScene(); }}});
    }

    void BuildScene() {
        auto* root = engine::GameObject::Create("Game");
        root->AddComponent<Match3::LevelManager>();
        auto* menuObject = engine::GameObject::Create("WinMenu", root);
        auto* panel = engine::GameObject::Create("Panel", menuObject);
        panel->SetActive(false);
        auto* menu = menuObject->AddComponent<Match3::MenuComplete>();
        menu->panel = panel->ref();
        auto* mapObject = engine::GameObject::Create("Map", root);
        mapObject->AddComponent<Match3::LevelsMap>(levelCount);
    }

    // Loads the map scene and lets it start.
    Match3::LevelsMap* LoadMap() {
        engine::SceneManager::LoadScene("game");
        Frames(2);
        return Match3::LevelsMap::Instance();
    }

    void CompleteUpTo(int level, int stars = 3) {
        for (int n = 1; n <= level; ++n)
            progress->stars[n] = stars;
    }

    int levelCount = 10;
    MemoryProgress* progress = nullptr;
    std::shared_ptr<RecordingRewardLayer> layer;
};

} // namespace mirel::test
