/*
 * Keeps both entry buttons hidden until the player is known to have a check-in record, either from
 * the flag stored on this device or from a successful create request. The success reply stores
 * that flag, so later starts show the buttons without a request. The two visibility components
 * each switch their own object by a remote boolean at start.
 */
#include "src/rewards/CreateUserCheckInOrWatchAndEarn.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "src/backend/KovaltoRequests.h"
#include "src/remote/CloudRemoteConfigManager.h"
#include "src/rewards/RewardsCommon.h"

namespace Kovalto::Rewards {

void CreateUserCheckInOrWatchAndEarn::SetButtons(bool shown) {
    if (watchAndEarnButton) watchAndEarnButton->SetActive(shown);
    if (checkInButton) checkInButton->SetActive(shown);
}

void CreateUserCheckInOrWatchAndEarn::Start() {
    std::string playerId = CurrentPlayerId();
    if (playerId.empty()) {
        // Nobody signed in yet: the entry points wait for a player (the next visit of this screen).
        SetButtons(false);
        return;
    }
    if (engine::PlayerPrefs::GetString(PrefsKey(playerId), "false") == "true") {
        SetButtons(true);
        return;
    }
    SetButtons(false);
    // When Begin refuses, this start sends nothing and the buttons stay hidden.
    if (!RequestsInFlight::Begin(RequestKind::Create)) return;
    engine::Ref<CreateUserCheckInOrWatchAndEarn> self(this);
    Networking::KovaltoRequests::CreateCheckInOrWatchAndEarnUser(
        playerId, [self, playerId](Networking::ServerResult<Networking::CreateCheckInOrWatchAndEarnUser> r) {
            // Runs before any return, so a failed reply also frees the request kind for a later
            // start.
            RequestsInFlight::End(RequestKind::Create);
            if (!r.isSuccess || !r.result) {
                engine::Log::Warning("Deu erro na requisição para criar usuário do Check-In/Assista e Ganhe");
                return;
            }
            // The flag depends only on the captured id, so it is stored even if the component is
            // gone by then.
            if (r.result->success) engine::PlayerPrefs::SetString(PrefsKey(playerId), "true");
            if (self) self->SetButtons(r.result->success);
        });
}

void CreateUserCheckInOrWatchAndEarn::RemapRefs(const engine::RefRemapper& remap) {
    remap(watchAndEarnButton);
    remap(checkInButton);
}

void ControlCheckInVisibility::Start() {
    gameObject()->SetActive(CloudRemoteConfigManager::GetValueBool("CheckInVisibility"));
}

void ControlWatchAndEarnVisibility::Start() {
    gameObject()->SetActive(CloudRemoteConfigManager::GetValueBool("WatchAndEarnVisibility"));
}

} // namespace Kovalto::Rewards
