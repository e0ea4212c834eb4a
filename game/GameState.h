#pragma once
// The module's global game state. Anyone may set it; entering the map state raises OnMapState
// every time it is set, because each arrival on the map (a scene load, a back button) is an entry.
#include "engine/Event.h"

namespace Match3 {

enum class GameStatus {
    Main = 0,
    Map = 1,
    PrepareGame = 2,
    WaitForPopup = 3,
    PreWin = 4,
    Win = 5,
    Playing = 6,
    PreFailed = 7,
    GameOver = 8,
};

class GameState {
public:
    static GameStatus Get();
    static void Set(GameStatus status);
    // Raised after the state became Map.
    static engine::Event<>& OnMapState();
};

} // namespace Match3
