#pragma once
// The reward layer's side of the match-3 module: a won level pays one point under its ledger key,
// the map refresh and each win move the player's last level, and the last-level node of the map
// pays every win under a fresh key while in wait mode. Install once before the map is built.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "game/RewardLayer.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace Kovalto {

class LevelRewardLayer : public Match3::IRewardLayer {
public:
    static constexpr double kCountUpDelay = 0.5;
    static constexpr int kUniqueKeySize = 27;

    // Installs the layer, the database star store and the sound switches into the module (once
    // per process).
    static void Install();

    void LevelWon(Match3::MenuComplete& winMenu) override;
    void MapRefreshed(int lastCompleted) override;
    void LastLevelPressed() override;
    bool WaitMode() const override;

    // The ledger key of a win, or "" when the win pays nothing.
    static std::string AwardKey(int openLevel, int lastLevel);

private:
    static engine::Routine CountUp(engine::Ref<engine::Text> total, engine::Ref<engine::Text> won,
                                   int before);
};

} // namespace Kovalto
