/*
 * Controls what the sign-in menu shows, from two independent states: idWindow chooses the login or
 * the registration window, and the signed-in user chooses between the menu panel and the status
 * panel. Start subscribes to the login and logout events, and also applies both states once, since
 * a player may already be signed in by then.
 */
#include "src/accounts/LoginManager.h"

#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/ui/CopiedListener.h"

#include <fmt/format.h>

namespace Kovalto::Accounts {

using DataBase::Client_Model;
using DataBase::User;

void LoginManager::RemapRefs(const engine::RefRemapper& remap) {
    remap(animator);
    remap(userInfoText);
    remap(loginPainel);
    remap(userStatusPainel);
    remap(loginWindow);
    remap(registerWindow);
    UI::DropCopiedListener(remap, registerWindowButton, _registerListener);
    UI::DropCopiedListener(remap, loginWindowButton, _loginListener);
}

void LoginManager::Awake() {
    engine::Ref<LoginManager> self(this);
    if (registerWindowButton)
        _registerListener = registerWindowButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->Register();
        });
    if (loginWindowButton)
        _loginListener = loginWindowButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->Login();
        });
}

void LoginManager::Start() {
    engine::Ref<LoginManager> self(this);
    // One handler serves both events: it ignores the user it is given and lets ApplyState read the
    // current state.
    auto apply = [self](const std::shared_ptr<User>&) {
        if (auto* me = self.get()) me->ApplyState();
    };
    _loginSub = KovaltoEvents::OnLoginEvent.Subscribe(apply);
    _logoutSub = KovaltoEvents::OnLogoutEvent.Subscribe(apply);
    _subscribed = true;
    ApplyState();
    ShowWindow();
}

void LoginManager::OnDestroy() {
    // Without Start there are no subscription ids to give back, so the flag guards against
    // unsubscribing with unset ones.
    if (!_subscribed) return;
    KovaltoEvents::OnLoginEvent.Unsubscribe(_loginSub);
    KovaltoEvents::OnLogoutEvent.Unsubscribe(_logoutSub);
    _subscribed = false;
}

void LoginManager::ApplyState() {
    auto client = Client_Model::current;
    // An anonymous player counts as not signed in here. The client is required too, because its
    // name and email are read below.
    const bool emailUser = User::isLogin() && !User::isLoginAnonymous() && client;
    if (emailUser) {
        std::string name = client->fullname.value_or("");
        // "Maria Souza" is greeted as "Maria"; a name without a space is used whole.
        auto space = name.find(' ');
        if (space != std::string::npos) name = name.substr(0, space);
        if (userInfoText)
            userInfoText->text = fmt::format("Bem-vindo, {0}\n\n{1}", name, client->customer_email.value_or(""));
    }
    // The panels get opposite values, so one replaces the other.
    if (userStatusPainel) userStatusPainel->SetActive(emailUser);
    if (loginPainel) loginPainel->SetActive(!emailUser);
}

// The animator's "window" values are not those of idWindow: the login window is -1 there and 1
// here, the registration window 1 there and 0 here. ShowWindow also makes the switch work without
// an animator.
void LoginManager::Login() {
    if (animator) {
        animator->SetInteger("window", -1);
        animator->SetBool("isWindow", true);
    }
    idWindow = 1;
    ShowWindow();
}

void LoginManager::Register() {
    if (animator) {
        animator->SetInteger("window", 1);
        animator->SetBool("isWindow", true);
    }
    idWindow = 0;
    ShowWindow();
}

void LoginManager::ShowWindow() {
    if (loginWindow) loginWindow->SetActive(idWindow == 1);
    if (registerWindow) registerWindow->SetActive(idWindow == 0);
}

// Tells the animator which window to close: 0 for login, 1 for registration. idWindow stays as it
// is, so the last window is remembered.
void LoginManager::CloseMenuPainel() {
    if (idWindow != 0 && idWindow != 1) return;
    if (animator) {
        animator->SetInteger("window", idWindow == 1 ? 0 : 1);
        animator->SetBool("isWindow", false);
    }
}

} // namespace Kovalto::Accounts
