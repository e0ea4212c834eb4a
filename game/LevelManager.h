#pragma once
// Plays a level. The board itself is out of scope: a level ends by a call, Win(stars) or Lose().
// A win stores the stars of a level on the map through the star store, keeping the best count,
// and then raises OnLevelWon once; a call outside play changes nothing.
#include "engine/Component.h"
#include "engine/Event.h"
#include "game/LevelContainer.h"

#include <optional>

namespace Match3 {

class LevelManager : public engine::ComponentOf<LevelManager> {
public:
    static LevelManager* Instance();
    // (level, stars as won)
    static engine::Event<int, int>& OnLevelWon();
    static engine::Event<int>& OnLevelLost();

    void Awake() override;
    void OnDestroy() override;

    // Loads the level's container and starts play; false (logged) when the level has none.
    bool StartLevel(int level);
    int currentLevel() const { return _level; }
    const std::optional<LevelContainer>& currentContainer() const { return _container; }

    // Ends the level as won with 1 to 3 stars (clamped). False when no level is being played.
    bool Win(int stars);
    // Out of moves: the continue offer (PreFailed). False when no level is being played.
    bool Lose();
    // The continue offer was taken: play on with extra moves.
    bool ContinueLevel(int extraMoves = 5);
    // The continue offer was refused: a life is spent, the level is over and the player is back
    // on the map (the map state is entered).
    bool GiveUp();
    // The lose menu's retry: a life is spent and the same level starts over. False outside the
    // lose menu, and when that life would be the last (the player gives up instead).
    bool Retry();

private:
    int _level = 0;
    std::optional<LevelContainer> _container;
};

} // namespace Match3
