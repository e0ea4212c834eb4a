/*
 * Passes an invite link's code to the subclass; a link without one is dropped silently.
 */
#include "src/invites/BaseEventInviteCodeReceived.h"

#include "engine/Log.h"
#include "src/invites/DynamicLinkManager.h"
#include "src/invites/InviteLink.h"

namespace Kovalto::Invites {

void BaseEventInviteCodeReceived::StartEvent(const LinkParams& paramsReceived) {
    if (!paramsReceived.count(kInviteCodeKey)) return;
    auto code = InviteCodeOf(paramsReceived);
    if (!code) {
        engine::Log::Warning("Invite link refused: its code is not 10 digits.");
        return;
    }
    InviteCodeReceivedEvent(*code);
}

void BaseEventInviteCodeReceived::SubscribeInviteFriendsEvent() {
    // shared_from_this needs a shared_ptr already owning this object, so this cannot be called
    // from a constructor.
    DynamicLinksEvent::Subscribe(shared_from_this(), kInvitePath);
}

} // namespace Kovalto::Invites
