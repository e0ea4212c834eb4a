#pragma once
// The end-of-levels notice on the map. On each entry to the map state it compares the player's
// last level with the map's highest level number: reaching it turns wait mode on (the notice once,
// the markers afterwards); a larger map later turns it off again.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/LevelsMap.h"

namespace Kovalto {

class NoMoreLevels : public engine::ComponentOf<NoMoreLevels> {
public:
    engine::Ref<engine::GameObject> noMoreLevelModal;
    engine::Ref<engine::GameObject> waitModeStripe;
    engine::Ref<engine::GameObject> lastLevel;
    engine::Ref<engine::GameObject> stopSign;
    engine::Ref<Match3::LevelsMap> lm;

    static NoMoreLevels* instance();
    // Set by a press of the last-level node in wait mode; cleared on every map entry.
    static bool forceGainPoints;
    // The plain boolean preference "WaitMode".
    static bool waitMode();
    static void waitMode(bool value);

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void Verify();
    void ActiveStripe();
    void OnConfirmClick();

private:
    int _mapStateListener = 0;
};

} // namespace Kovalto
