/*
 * Opens the next window or the registration warning, depending on the stored registration state.
 * The second component decides its object's visibility once, in Awake.
 */
#include "src/accounts/RegistrationVerification.h"

#include "engine/GameObject.h"
#include "src/storage/MirelData.h"
#include "src/ui/ButtonEvents.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {

void RegistrationVerification::EventForButton() {
    if (!Data::MirelData::IsRegister()) {
        Manager::WindowManager::SetWindow(tagModal, "WarningRegisterModal", false, false);
        return;
    }
    Manager::Window* opened = Manager::WindowManager::SetWindow(tagModal, nextModal, false, false);
    // The panel can only be chosen on a window that did open.
    if (setPainel && opened) EventsForButton::WindowEventForButton::SetPainelOf(opened, painel);
}

void RegisterActiveButton::Awake() {
    gameObject()->SetActive(!Manager::WindowManager::IsCompleteApearceOnceWindow(tag, window));
}

} // namespace Kovalto::Accounts
