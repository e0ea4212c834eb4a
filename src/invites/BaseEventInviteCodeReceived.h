#pragma once
// The receiver of invite links ("/invite-friends"): hands on the link's "invite_code".
#include "src/invites/IDynamicLinkEventReceived.h"

#include <memory>
#include <string>

namespace Kovalto::Invites {

class BaseEventInviteCodeReceived : public IDynamicLinkEventReceived,
                                    public std::enable_shared_from_this<BaseEventInviteCodeReceived> {
public:
    // Only a code of exactly 10 digits goes on: anything else is outside input not worth a read.
    void StartEvent(const LinkParams& paramsReceived) override;
    void SubscribeInviteFriendsEvent();

protected:
    virtual void InviteCodeReceivedEvent(const std::string& indicated_by_code) = 0;
};

} // namespace Kovalto::Invites
