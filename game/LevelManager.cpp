/*
 * Runs one level from load to outcome as a chain of GameState changes. StartLevel loads a
 * container and enters Playing; Win ends it there, while Lose moves to PreFailed, from which
 * ContinueLevel, GiveUp or Retry leads on. Each of these steps after StartLevel checks the state
 * first, so a call at the wrong moment returns false and changes nothing. The instance and both
 * events are process-wide, so listeners can subscribe without a manager.
 */
#include "game/LevelManager.h"
#include "game/ModuleHooks.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "game/GameState.h"
#include "game/LevelLoader.h"
#include "game/LevelsMap.h"
#include "game/Lives.h"

#include <algorithm>
#include <string>

namespace Match3 {
namespace {

struct Shared {
    engine::Ref<LevelManager> instance;
    engine::Event<int, int> won;
    engine::Event<int> lost;
};

Shared& TheShared() {
    static engine::ResetStatic<Shared> shared;
    return shared.Get();
}

} // namespace

LevelManager* LevelManager::Instance() {
    return TheShared().instance.get();
}
engine::Event<int, int>& LevelManager::OnLevelWon() {
    return TheShared().won;
}
engine::Event<int>& LevelManager::OnLevelLost() {
    return TheShared().lost;
}

void LevelManager::Awake() {
    TheShared().instance = engine::Ref<LevelManager>(this);
}

void LevelManager::OnDestroy() {
    // Clears the slot only if it still holds this manager; one that woke later must stay
    // registered.
    if (TheShared().instance.get() == this) TheShared().instance.Reset();
}

bool LevelManager::StartLevel(int level) {
    auto container = LevelLoader::Load(level);
    if (!container) {
        engine::Log::Error("Level " + std::to_string(level) + " has no data");
        return false;
    }
    // Reached only with data in hand, so a failed load leaves the previous level and container as
    // they were.
    _level = level;
    _container = std::move(container);
    if (auto& started = ModuleHooks::Get().levelStarted) started(level);
    GameState::Set(GameStatus::PrepareGame);
    GameState::Set(GameStatus::Playing);
    return true;
}

bool LevelManager::Win(int stars) {
    if (GameState::Get() != GameStatus::Playing) return false;
    stars = std::clamp(stars, 1, 3);
    // Only levels on the map keep stars. A level beyond it (the last-level node's random pick)
    // has no node, and its stars would complete levels of a later, larger map out of order.
    auto& store = LevelsMap::Progress();
    if (_level <= LevelsMap::MaxLevel() && stars > store.LoadLevelStarsCount(_level))
        store.SaveLevelStarsCount(_level, stars);
    GameState::Set(GameStatus::Win);
    OnLevelWon().Invoke(_level, stars);
    return true;
}

bool LevelManager::Lose() {
    if (GameState::Get() != GameStatus::Playing) return false;
    GameState::Set(GameStatus::PreFailed);
    return true;
}

bool LevelManager::ContinueLevel(int extraMoves) {
    if (GameState::Get() != GameStatus::PreFailed || !_container) return false;
    // Changes this attempt's copy only; Retry loads the container again without the extra moves.
    _container->moves += extraMoves;
    GameState::Set(GameStatus::Playing);
    return true;
}

bool LevelManager::GiveUp() {
    if (GameState::Get() != GameStatus::PreFailed) return false;
    Lives::Spend();
    GameState::Set(GameStatus::GameOver);
    // Must come before `_level` is cleared, or listeners would be told level 0.
    OnLevelLost().Invoke(_level);
    // The failed menu leads back to the map: that is a map entry, as after a won level.
    _level = 0;
    _container.reset();
    GameState::Set(GameStatus::Map);
    return true;
}

bool LevelManager::Retry() {
    // With 2 lives a retry leaves 1; with 1 it is refused.
    if (GameState::Get() != GameStatus::PreFailed || Lives::Get() <= 1) return false;
    int level = _level;
    Lives::Spend();
    GameState::Set(GameStatus::GameOver);
    OnLevelLost().Invoke(level);
    return StartLevel(level);
}

} // namespace Match3
