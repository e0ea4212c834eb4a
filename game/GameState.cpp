/*
 * Holds the current status and the map event together in one resettable static, so a reset covers
 * both.
 */
#include "game/GameState.h"

#include "engine/Reset.h"
#include "game/ModuleHooks.h"

namespace Match3 {
namespace {

struct State {
    GameStatus status = GameStatus::Main;
    engine::Event<> onMapState;
};

State& TheState() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

} // namespace

GameStatus GameState::Get() {
    return TheState().status;
}

void GameState::Set(GameStatus status) {
    // Stored before the hook and the event run, so a listener calling Get already sees Map.
    TheState().status = status;
    if (status != GameStatus::Map) return;
    if (auto& enteredMap = ModuleHooks::Get().enteredMap) enteredMap();
    TheState().onMapState.Invoke();
}

engine::Event<>& GameState::OnMapState() {
    return TheState().onMapState;
}

} // namespace Match3
