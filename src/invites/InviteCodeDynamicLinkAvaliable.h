#pragma once
// What a received invite code goes through: applied at once for a signed-in e-mail player who has
// no code yet, otherwise kept in "IndicatedByCodeOnLink" and tried again at every sign-in (and at
// every start). Applying records the indication, pays 40 points under "i_was_indicated_" + code
// and opens "InviteFriendsModal" on its accepted page.
#include "platform/auth/IAuthService.h"
#include "src/invites/BaseEventInviteCodeReceived.h"
#include "src/localization/LocalizeTag.h"

#include <memory>
#include <string>

namespace Kovalto::Invites {

class InviteCodeDynamicLinkAvaliable : public BaseEventInviteCodeReceived {
public:
    static constexpr const char* kPrefsKey = "IndicatedByCodeOnLink";
    static constexpr const char* kWindowName = "InviteFriendsModal";
    static constexpr int kAcceptedPainel = 6;
    static constexpr int kIndicatedPoints = 40;
    static constexpr const char* kGainPrefix = "i_was_indicated_";

    // Makes the receiver and tries the stored code, if any.
    static std::shared_ptr<InviteCodeDynamicLinkAvaliable> Create(const Tag::LocalizeTag& tag);
    ~InviteCodeDynamicLinkAvaliable() override;

    Tag::LocalizeTag tag;
    bool isSubscribedOnUserChange = false;

    static std::string StoredCode();
    bool CheckIsValidUser(const std::string& indicated_by_code) const;
    void InviteCodeCheckOrSaveValue(const std::string& indicated_by_code);
    void SetInviteCode(const std::string& indicated_by_code);
    void Reset();
    // A sign-in: the stored code is applied when the user now qualifies.
    void OnLogin();
    bool isApplying() const { return _applying; }

protected:
    explicit InviteCodeDynamicLinkAvaliable(Tag::LocalizeTag tag) : tag(std::move(tag)) {}
    void InviteCodeReceivedEvent(const std::string& indicated_by_code) override;

private:
    void SubscribeUserChange();
    void UnsubscribeUserChange();
    void OnAuthStateChanged();
    int _loginSubscription = 0;
    int _authSubscription = 0;
    std::weak_ptr<platform::IAuthService> _auth; // the service the auth subscription belongs to
    bool _applying = false;
};

} // namespace Kovalto::Invites
