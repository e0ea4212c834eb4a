/*
 * Carries out the configured actions of buttons, each OnClickEvent handing its settings to the
 * manager in charge of windows, popups, scenes, audio or the login.
 */
#include "src/ui/ButtonEvents.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "src/database/DB_Controller.h"
#include "src/database/User.h"
#include "src/ui/AudioManager.h"
#include "src/ui/ModalManager.h"
#include "src/ui/PopupManager.h"
#include "src/ui/SceneManagement.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::EventsForButton {

void WindowEventForButton::OnClickEvent() {
    if (typeEvent == TypeEvent::Close) {
        Manager::WindowManager::CloseWindow(transitionSettings.windowName);
        return;
    }
    Manager::Window* opened = Manager::WindowManager::SetWindow(transitionSettings);
    // A panel can be chosen only when SetWindow returned a window.
    if (setPainel && opened) SetPainelOf(opened, modalPainelIndex);
}

// Looks for the ModalManager on the window itself first, then among its children; a window without
// one is left as it opened.
void WindowEventForButton::SetPainelOf(Manager::Window* opened, int painelIndex) {
    auto* modal = opened->GetComponent<Manager::ModalManager>();
    if (!modal) modal = opened->gameObject()->GetComponentInChildren<Manager::ModalManager>(true);
    if (modal) modal->SetPainel(painelIndex);
}

void PopupEventForButton::OnClickEvent() {
    Manager::Popup::PopupManager::Show(
        Manager::Popup::PopupStyle(menssage.GetString(), header.GetString(), buttonsStyle), popupName);
}

void PopupEventForButton::ClosePopup() {
    Manager::Popup::PopupManager::Close();
}

void SceneButtonEvent::OnClickEvent() {
    SceneManagement::SceneManagement::LoadScene(sceneName, std::nullopt);
}

void AudioEventForButton::OnClickEvent() {
    Manager::Audio::AudioManager::PlayOneShot(audioSettings);
}

void LogoutEventButton::OnClickEvent() {
    // Without a database schema there is no session to end here, but the scene at index 0 is
    // loaded all the same.
    if (DataBase::DB_Controller::dbSchema) DataBase::DB_Controller::dbSchema->Logout();
    engine::SceneManager::LoadScene(0);
}

void AnonymousEventForButton::OnClickEvent() {
    // A player who is not logged in at all is treated like an anonymous one.
    if (!DataBase::User::isLogin() || DataBase::User::isLoginAnonymous())
        anonymousOnClickEvent.Invoke();
    else
        noAnonymousOnClickEvent.Invoke();
}

} // namespace Kovalto::EventsForButton
