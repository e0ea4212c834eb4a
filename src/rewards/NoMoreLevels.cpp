/*
 * Verify runs on each entry to the map state and compares the player's last level with the map's
 * highest, switching the stored wait mode and its markers. The live component sits in a static
 * slot, through which the reward layer reaches ActiveStripe. Wait mode is a stored preference,
 * whereas forceGainPoints lives only in memory.
 */
#include "src/rewards/NoMoreLevels.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "game/GameState.h"
#include "src/database/Player.h"
#include "src/storage/PlayerPrefsExtensions.h"

#include <string>

namespace Kovalto {
namespace {

constexpr const char* kWaitModeKey = "WaitMode";

engine::Ref<NoMoreLevels>& InstanceSlot() {
    static engine::Ref<NoMoreLevels> slot;
    static bool registered = false;
    // Adds one hook per reset cycle; the hook clears the mark, so the next access registers again.
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            InstanceSlot().Reset();
            NoMoreLevels::forceGainPoints = false;
            registered = false;
        });
    }
    return slot;
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

bool NoMoreLevels::forceGainPoints = false;

NoMoreLevels* NoMoreLevels::instance() {
    return InstanceSlot().get();
}

bool NoMoreLevels::waitMode() {
    return Core::Extensions::PlayerPrefsExtensions::GetBool(kWaitModeKey, false);
}
void NoMoreLevels::waitMode(bool value) {
    Core::Extensions::PlayerPrefsExtensions::SetBool(kWaitModeKey, value);
}

void NoMoreLevels::Awake() {
    InstanceSlot() = engine::Ref<NoMoreLevels>(this);
    _mapStateListener = Match3::GameState::OnMapState().AddListener([self = engine::Ref<NoMoreLevels>(this)] {
        if (self) self->Verify();
    });
}

void NoMoreLevels::OnDestroy() {
    Match3::GameState::OnMapState().RemoveListener(_mapStateListener);
    // If another instance has taken the slot since, it must stay there.
    if (InstanceSlot().get() == this) InstanceSlot().Reset();
}

void NoMoreLevels::RemapRefs(const engine::RefRemapper& remap) {
    remap(noMoreLevelModal);
    remap(waitModeStripe);
    remap(lastLevel);
    remap(stopSign);
    remap(lm);
}

void NoMoreLevels::Verify() {
    Show(waitModeStripe, false);
    const int highest = Match3::LevelsMap::MaxLevel();
    auto player = DataBase::Player::current;
    if (!player) {
        // Nobody to compare with: wait mode stays as it is until a player enters the map.
        engine::Log::Warning("No player signed in: the end of the levels was not checked.");
    } else {
        const int lastLevelPlayer = player->last_level;
        engine::Log::Info(std::to_string(highest) + " " + std::to_string(lastLevelPlayer));
        // With 50 levels and last level 50, the first entry shows the notice and turns wait mode
        // on; the next entry shows only the markers. If the map grows to 60, 50 is below it and
        // wait mode ends.
        if (lastLevelPlayer == highest && !waitMode()) {
            Show(noMoreLevelModal, true);
            Show(lastLevel, true);
            Show(stopSign, true);
            waitMode(true);
        } else if (waitMode()) {
            if (lastLevelPlayer < highest) {
                waitMode(false);
                Show(lastLevel, false);
            } else {
                Show(lastLevel, true);
                Show(stopSign, true);
            }
        }
    }
    // Also reached without a player, so a press of the last-level node never outlasts a map entry.
    forceGainPoints = false;
}

void NoMoreLevels::ActiveStripe() {
    // Verify hides the stripe on each map entry, so it shows only after a press in wait mode.
    if (waitMode()) Show(waitModeStripe, true);
}

void NoMoreLevels::OnConfirmClick() {
    waitMode(true);
}

} // namespace Kovalto
