/*
 * Carries a won level from the win event to the next map visit. A win records the level and shows
 * the panel before the reward layer is called; Close may then queue the following level, and loads
 * the map.
 */
#include "game/MenuComplete.h"

#include "engine/PlayerPrefs.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MapSwitcher.h"
#include "game/RewardLayer.h"

namespace Match3 {

void MenuComplete::Awake() {
    _listener =
        LevelManager::OnLevelWon().AddListener([self = engine::Ref<MenuComplete>(this)](int level, int) {
            if (self) self->OnLevelWon(level);
        });
}

void MenuComplete::OnDestroy() {
    LevelManager::OnLevelWon().RemoveListener(_listener);
}

void MenuComplete::RemapRefs(const engine::RefRemapper& remap) {
    remap(panel);
    remap(totalPointsText);
    remap(wonPointsText);
}

void MenuComplete::OnLevelWon(int level) {
    _wonLevel = level;
    if (panel) panel->SetActive(true);
    if (auto* layer = RewardLayer::Get()) layer->LevelWon(*this);
}

void MenuComplete::Close() {
    auto* layer = RewardLayer::Get();
    if (!layer || !layer->WaitMode()) {
        // After level 3 this stores 4. Both values must be set before LoadMap, as the map reads
        // them in Start.
        engine::PlayerPrefs::SetInt("OpenLevel", _wonLevel + 1);
        LevelsMap::SetOpenLevelOnLoad(true);
    }
    if (panel) panel->SetActive(false);
    MapSwitcher::LoadMap();
}

} // namespace Match3
