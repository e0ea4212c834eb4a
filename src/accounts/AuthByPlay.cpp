/*
 * Runs the play button, from signing in to going on to the game. PlayButtonEvent uses the current
 * session or asks the database for an anonymous one, and both ways end in LoginComplete, which
 * either invokes playButtonEvent or first shows a notice to anonymous players. Login and logout
 * events keep the button's label in step. Callbacks that need the component hold a Ref and check
 * it, because they can run after it is gone.
 */
#include "src/accounts/AuthByPlay.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "src/database/DB_Controller.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Accounts {

using Core::Extensions::PlayerPrefsExtensions;
using DataBase::DB_Controller;
using DataBase::User;
using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

namespace {
// Used both to look the window up and to open it, so the two cannot drift apart.
constexpr const char* kRegisterWindow = "MenuPainelLogin";
} // namespace

void AuthByPlay::Awake() {
    // The component may die before the hub does: the handlers check that it is still there.
    engine::Ref<AuthByPlay> self(this);
    // Ignores the user it is given; RefreshLabel reads the state from User, so one handler serves
    // both events.
    auto refresh = [self](const std::shared_ptr<User>&) {
        if (auto* me = self.get()) me->RefreshLabel();
    };
    _loginSub = KovaltoEvents::OnLoginEvent.Subscribe(refresh);
    _logoutSub = KovaltoEvents::OnLogoutEvent.Subscribe(refresh);
}

void AuthByPlay::Start() { RefreshLabel(); }

void AuthByPlay::OnDestroy() {
    KovaltoEvents::OnLoginEvent.Unsubscribe(_loginSub);
    KovaltoEvents::OnLogoutEvent.Unsubscribe(_logoutSub);
}

// An anonymous session counts as not logged in here, so its label is the same as with no session.
void AuthByPlay::RefreshLabel() {
    if (!text) return;
    bool registered = User::isLogin() && !User::isLoginAnonymous();
    text->text = (registered ? buttonTextIsLogin : buttonTextNotLogin).GetString();
}

void AuthByPlay::PlayButtonEvent() {
    if (User::isLogin()) {
        LoginComplete();
        return;
    }
    if (!DB_Controller::dbSchema) {
        engine::Log::Error("The database is not connected");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    // Opened before the request and closed first thing in the reply, whether it succeeded or not
    // and even if the component has gone.
    Loading::ShowLoading();
    engine::Ref<AuthByPlay> self(this);
    DB_Controller::dbSchema->LoginAnonymous([self](const DataBase::ServerResult<std::shared_ptr<User>>& result) {
        Loading::CloseLoading();
        auto* me = self.get();
        if (!result.isSuccess) {
            // A failed result may come without an exception, hence the fixed message.
            engine::Log::Error(result.exception ? result.exception->what() : "LoginAnonymous failed");
            MirelGUIStyle::ShowPopupError(me ? me->popupName : "");
            return;
        }
        if (me) me->LoginComplete();
    });
}

void AuthByPlay::LoginComplete() {
    if (User::isLoginAnonymous() && !PlayerPrefsExtensions::GetBool(kShowedMessageAnonymous, false)) {
        engine::Ref<AuthByPlay> self(this);
        // Going on is left to this button: playButtonEvent is not invoked when the notice opens,
        // just when the player confirms.
        PopupStyle style(popupMessage.GetString(), "Login", {ButtonStyle("Continuar", [self] {
                             if (auto* me = self.get()) me->playButtonEvent.Invoke();
                             PopupManager::Close();
                         })});
        // Offered only once the sign-in window is part of the build: pressing it would fail.
        if (UI::WindowTemplates::Contains(kRegisterWindow))
            style.buttonsStyle.emplace_back("Cadastrar", [] {
                Manager::WindowManager::SetWindow(Tag::LocalizeTag("API"), kRegisterWindow, true, false);
                PopupManager::Close();
            });
        PopupManager::Show(style, popupName);
        // Set as soon as the notice is shown, not when it is answered, so the next press goes
        // straight to playButtonEvent.
        PlayerPrefsExtensions::SetBool(kShowedMessageAnonymous, true);
        return;
    }
    playButtonEvent.Invoke();
}

// Scene 0 is loaded even when there is no database connection to log out from.
void AuthByPlay::Logout() {
    if (DB_Controller::dbSchema) DB_Controller::dbSchema->Logout();
    engine::SceneManager::LoadScene(0);
}

} // namespace Kovalto::Accounts
