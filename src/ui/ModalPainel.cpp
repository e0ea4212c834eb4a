/*
 * Switches a page's object on or off together with its isActive flag, then calls the derived hook,
 * which therefore sees the new state. Custom pages also write their title to the modal's header on
 * enabling.
 */
#include "src/ui/ModalPainel.h"

#include "engine/GameObject.h"
#include "src/ui/ModalManager.h"

namespace Kovalto::Manager {

void ModalPainel::ShowPainel() {
    gameObject()->SetActive(true);
    _isActive = true;
    OnShowPainel();
}

void ModalPainel::ClosePainel() {
    gameObject()->SetActive(false);
    _isActive = false;
    OnClosePainel();
}

void ModalPainel::OnEnable() {
    if (typePainel == TypePainel::Custom && modalManager) modalManager->SetHeaderText(stringID.GetString());
}

void ModalPainel::RemapRefs(const engine::RefRemapper& map) {
    map(modalManager);
    map(previousPainel);
    map(nextPainel);
}

} // namespace Kovalto::Manager
