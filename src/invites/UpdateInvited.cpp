/*
 * Flags the current player as invited through a static check that reads shared state, so the
 * listener captures nothing and only its id is kept for removal.
 */
#include "src/invites/UpdateInvited.h"

#include "src/database/Player.h"

namespace Kovalto::Invites {

using DataBase::Player;

void UpdateInvited::Check() {
    auto player = Player::current;
    if (player && player->last_level >= kValidLevel && !player->is_invited) player->SetInvitedDB(true);
}

void UpdateInvited::Start() {
    Check();
    _listener = Player::OnLevelInvited().AddListener([] { Check(); });
}

void UpdateInvited::OnDestroy() {
    if (_listener) Player::OnLevelInvited().RemoveListener(_listener);
    _listener = 0;
}

} // namespace Kovalto::Invites
