/*
 * Derives the level screen from the game state and the level manager on each LateUpdate. LevelOpen
 * decides visibility, and the texts are rewritten only while it holds.
 */
#include "game/PlayScreen.h"

#include "engine/text/Format.h"
#include "game/GameState.h"
#include "game/LevelManager.h"
#include "game/Lives.h"

namespace Match3 {

bool PlayScreen::LevelOpen() {
    auto state = GameState::Get();
    // Level 0 means none is open, as after GiveUp.
    return LevelManager::Instance() && LevelManager::Instance()->currentLevel() > 0 &&
           (state == GameStatus::PrepareGame || state == GameStatus::Playing ||
            state == GameStatus::PreFailed);
}

void PlayScreen::LateUpdate() {
    bool open = LevelOpen();
    if (panel && panel->activeSelf() != open) panel->SetActive(open);
    if (!open) return;
    // LevelOpen has already established that the instance exists.
    int level = LevelManager::Instance()->currentLevel();
    // Falls back to the bare number when formatting yields no value.
    if (levelText) levelText->text = engine::Format(levelFormat, level).value_or(std::to_string(level));
    if (livesText) livesText->text = std::to_string(Lives::Get());
}

void PlayScreen::RemapRefs(const engine::RefRemapper& remap) {
    remap(panel);
    remap(levelText);
    remap(livesText);
}

} // namespace Match3
