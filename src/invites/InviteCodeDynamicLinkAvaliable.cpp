/*
 * Takes an invite code from a link or from the preferences and either applies it or keeps it until
 * a sign-in makes the player eligible. Keeping a code and listening for sign-ins go together, and
 * Reset ends both. OnLogin is reached from the login event and, after a wait, from the sign-in
 * service's event, so one sign-in may call it twice; it returns early while a request runs or once
 * no code is stored. Callbacks hold weak pointers, so the receiver may be destroyed while a
 * request or a wait is pending.
 */
#include "src/invites/InviteCodeDynamicLinkAvaliable.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/Client_Model.h"
#include "src/database/GainKey.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/ui/Loading.h"
#include "src/ui/ModalManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Invites {
namespace {

using DataBase::Player;
using DataBase::User;

// Compared with the server's message in SetInviteCode, so it must match to the letter. With any
// other wording a refused code would count as a passing failure and be kept.
constexpr const char* kNoOwner = "O codigo inserido nao e valido!";
// How long a sign-in seen by the sign-in service may take to publish its records.
constexpr double kSignInWait = 30;

// An empty string stands for no code. Saving at once keeps the code if the app is closed before
// the next sign-in.
void StoreCode(const std::string& code) {
    engine::PlayerPrefs::SetString(InviteCodeDynamicLinkAvaliable::kPrefsKey, code);
    engine::PlayerPrefs::Save();
}

// Whether the signed-in state shows the sign-in service's e-mail user (a sign-in publishes its
// records, and a linked account its new kind, some frames after the service reports it).
bool SignedInStateSettled() {
    auto auth = platform::Services::Auth();
    auto user = auth ? auth->CurrentUser() : std::nullopt;
    // With no user or a guest there are no records to wait for, so the wait ends and OnLogin makes
    // its own checks.
    if (!user || user->isAnonymous) return true;
    // The ids are compared because the current record may still be that of the previous user.
    return User::isLogin() && !User::isLoginAnonymous() && DataBase::Client_Model::current &&
           DataBase::Client_Model::current->id == user->userId;
}

// The weak pointer is taken by value, so it lives in the coroutine's frame and the wait does not
// keep the receiver alive. When the time runs out OnLogin is still called, and it applies the code
// only if the user qualifies by then.
engine::Routine AfterSignIn(std::weak_ptr<InviteCodeDynamicLinkAvaliable> weak) {
    const double until = engine::Time::unscaledTime + kSignInWait;
    auto wait =
        engine::WaitUntil([until] { return SignedInStateSettled() || engine::Time::unscaledTime > until; });
    co_await wait;
    if (auto self = weak.lock()) self->OnLogin();
}

} // namespace

// The stored code is tried only after the shared pointer exists, because keeping or applying it
// uses shared_from_this, which cannot work inside the constructor.
std::shared_ptr<InviteCodeDynamicLinkAvaliable>
InviteCodeDynamicLinkAvaliable::Create(const Tag::LocalizeTag& tag) {
    std::shared_ptr<InviteCodeDynamicLinkAvaliable> receiver(new InviteCodeDynamicLinkAvaliable(tag));
    std::string stored = StoredCode();
    if (!stored.empty()) {
        // The preference file is outside input too.
        if (DataBase::IsValidInviteCode(stored))
            receiver->InviteCodeCheckOrSaveValue(stored);
        else
            StoreCode("");
    }
    return receiver;
}

InviteCodeDynamicLinkAvaliable::~InviteCodeDynamicLinkAvaliable() {
    UnsubscribeUserChange();
}

std::string InviteCodeDynamicLinkAvaliable::StoredCode() {
    return engine::PlayerPrefs::GetString(kPrefsKey, "");
}

void InviteCodeDynamicLinkAvaliable::InviteCodeReceivedEvent(const std::string& indicated_by_code) {
    // The first code wins: a link with another code is ignored until the waiting one is applied or
    // dropped.
    if (!StoredCode().empty()) return; // a code already waits
    InviteCodeCheckOrSaveValue(indicated_by_code);
}

// Needs an e-mail sign-in, a loaded player record, a code that is not the player's own, and no
// inviter so far.
bool InviteCodeDynamicLinkAvaliable::CheckIsValidUser(const std::string& indicated_by_code) const {
    auto player = Player::current;
    return User::isLogin() && !User::isLoginAnonymous() && player &&
           player->invited_code != indicated_by_code && player->invited_by_code.empty();
}

void InviteCodeDynamicLinkAvaliable::InviteCodeCheckOrSaveValue(const std::string& indicated_by_code) {
    if (!DataBase::IsValidInviteCode(indicated_by_code)) return;
    if (CheckIsValidUser(indicated_by_code)) {
        SetInviteCode(indicated_by_code);
    } else if (User::isLogin() && !User::isLoginAnonymous() && Player::current &&
               !Player::current->invited_by_code.empty()) {
        Reset(); // already invited: the link is moot
    } else {
        // Reached, for instance, by guests, signed-out users and sign-ins whose player record is
        // not loaded yet.
        StoreCode(indicated_by_code);
        SubscribeUserChange();
    }
}

void InviteCodeDynamicLinkAvaliable::OnLogin() {
    std::string stored = StoredCode();
    if (stored.empty() || _applying) return;
    if (CheckIsValidUser(stored)) SetInviteCode(stored);
}

void InviteCodeDynamicLinkAvaliable::SetInviteCode(const std::string& indicated_by_code) {
    auto player = Player::current;
    if (!player || _applying) return;
    // Set before the request, so a sign-in event that arrives during it cannot send the code a
    // second time.
    _applying = true;
    Loading::ShowLoading();
    std::weak_ptr<InviteCodeDynamicLinkAvaliable> weak =
        std::static_pointer_cast<InviteCodeDynamicLinkAvaliable>(shared_from_this());
    // The tag and the code are copied because the answer may come after the receiver is gone; the
    // accepted page still opens then.
    const Tag::LocalizeTag windowTag = tag;
    const std::string code = indicated_by_code;
    player->InsertInvitedCodeDB(
        code, kIndicatedPoints, kGainPrefix + code, "",
        [weak, windowTag, code](const DataBase::ServerResultBase& r) {
            Loading::CloseLoading();
            auto self = weak.lock();
            if (self) self->_applying = false;
            if (!r.isSuccess) {
                engine::Log::Error(r.Message());
                if (!self) return;
                // A code nobody owns will never be accepted: trying it at every sign-in is pointless.
                // Any other failure keeps the code for the next sign-in or start.
                if (r.Message() == kNoOwner) {
                    self->Reset();
                } else {
                    // The code may have come straight from a link without ever being stored, so it
                    // is stored and the sign-in events are subscribed here. If both were already
                    // done, this changes nothing.
                    StoreCode(code);
                    self->SubscribeUserChange();
                }
                return;
            }
            if (auto* window = Manager::WindowManager::SetWindow(windowTag, kWindowName, true, false))
                if (auto* modal = window->GetComponent<Manager::ModalManager>())
                    modal->SetPainel(kAcceptedPainel);
            if (self) self->Reset();
        });
}

void InviteCodeDynamicLinkAvaliable::Reset() {
    UnsubscribeUserChange();
    StoreCode("");
}

void InviteCodeDynamicLinkAvaliable::SubscribeUserChange() {
    // Without this test every kept code would add another pair of listeners, and only the last ids
    // could be removed.
    if (isSubscribedOnUserChange) return;
    isSubscribedOnUserChange = true;
    std::weak_ptr<InviteCodeDynamicLinkAvaliable> weak =
        std::static_pointer_cast<InviteCodeDynamicLinkAvaliable>(shared_from_this());
    _loginSubscription = KovaltoEvents::OnLoginEvent.Subscribe([weak](const auto&) {
        if (auto self = weak.lock()) self->OnLogin();
    });
    // Every sign-in changes the sign-in service's user, whichever screen started it.
    if (auto auth = platform::Services::Auth()) {
        // Remembered so that the listener is later removed from the very service it was added to.
        _auth = auth;
        _authSubscription = auth->AuthStateChanged.AddListener([weak] {
            if (auto self = weak.lock()) self->OnAuthStateChanged();
        });
    }
}

void InviteCodeDynamicLinkAvaliable::UnsubscribeUserChange() {
    if (!isSubscribedOnUserChange) return;
    isSubscribedOnUserChange = false;
    KovaltoEvents::OnLoginEvent.Unsubscribe(_loginSubscription);
    if (auto auth = _auth.lock()) auth->AuthStateChanged.RemoveListener(_authSubscription);
    _loginSubscription = _authSubscription = 0;
    _auth.reset();
}

// Sign-outs and guests are ignored. OnLogin is not called directly, since the player's records may
// not be published yet; the static coroutine waits for them.
void InviteCodeDynamicLinkAvaliable::OnAuthStateChanged() {
    auto auth = platform::Services::Auth();
    auto user = auth ? auth->CurrentUser() : std::nullopt;
    if (!user || user->isAnonymous) return;
    std::weak_ptr<InviteCodeDynamicLinkAvaliable> weak =
        std::static_pointer_cast<InviteCodeDynamicLinkAvaliable>(shared_from_this());
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(AfterSignIn(weak));
}

} // namespace Kovalto::Invites
