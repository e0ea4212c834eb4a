/*
 * Polls the game state instead of listening for a loss, so any exit from PreFailed hides the panel
 * on the next LateUpdate.
 */
#include "game/MenuFailed.h"

#include "game/GameState.h"
#include "game/LevelManager.h"
#include "game/Lives.h"

namespace Match3 {

void MenuFailed::LateUpdate() {
    bool lost = GameState::Get() == GameStatus::PreFailed && LevelManager::Instance();
    if (panel && panel->activeSelf() != lost) panel->SetActive(lost);
    // Same limit as LevelManager::Retry, which refuses with one life or fewer.
    if (lost && retryButton) retryButton->interactable = Lives::Get() > 1;
}

void MenuFailed::RemapRefs(const engine::RefRemapper& remap) {
    remap(panel);
    remap(retryButton);
}

void MenuFailed::Retry() {
    if (auto* level = LevelManager::Instance()) level->Retry();
}

void MenuFailed::GiveUp() {
    if (auto* level = LevelManager::Instance()) level->GiveUp();
}

} // namespace Match3
