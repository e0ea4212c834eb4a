/*
 * Creates one invite-link receiver and subscribes it, from the instance the singleton kept.
 */
#include "src/invites/DynamicLinkInviteManager.h"

namespace Kovalto::Invites {

void DynamicLinkInviteManager::Awake() {
    StartSingleton(this);
}

void DynamicLinkInviteManager::Start() {
    // A second instance, or a repeated Start, must not subscribe another receiver.
    if (Instance() != this || inviteCodeDynamicLinkAvaliable) return;
    inviteCodeDynamicLinkAvaliable = InviteCodeDynamicLinkAvaliable::Create(tag);
    inviteCodeDynamicLinkAvaliable->SubscribeInviteFriendsEvent();
}

} // namespace Kovalto::Invites
