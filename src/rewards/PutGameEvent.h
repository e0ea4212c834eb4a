#pragma once
// Sets the module's game state to the configured one when it is created (for example the map
// state when the map scene loads).
#include "engine/Component.h"
#include "game/GameState.h"

namespace Kovalto {

class PutGameEvent : public engine::ComponentOf<PutGameEvent> {
public:
    PutGameEvent() = default;
    explicit PutGameEvent(Match3::GameStatus status) : gameStatus(status) {}

    Match3::GameStatus gameStatus = Match3::GameStatus::Map;

    void Awake() override { Match3::GameState::Set(gameStatus); }
};

} // namespace Kovalto
