#pragma once
// Holds the invite-link receiver for the whole run: one instance is kept across scenes and a
// second one gives way.
#include "src/core/Singleton.h"
#include "src/invites/InviteCodeDynamicLinkAvaliable.h"
#include "src/localization/LocalizeTag.h"

#include <memory>

namespace Kovalto::Invites {

class DynamicLinkInviteManager : public Singleton::SingletonDontDestroyOnLoad<DynamicLinkInviteManager> {
public:
    Tag::LocalizeTag tag = Tag::LocalizeTag("API");
    std::shared_ptr<InviteCodeDynamicLinkAvaliable> inviteCodeDynamicLinkAvaliable;

    void Awake() override;
    void Start() override;
};

} // namespace Kovalto::Invites
