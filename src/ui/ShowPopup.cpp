/*
 * Shows a popup through PopupManager whose single OK button closes it again; the other callback is
 * empty.
 */
#include "src/ui/ShowPopup.h"

#include "src/ui/PopupManager.h"

namespace Kovalto {

void ShowPopup::ShowPopupComplete() {
    using namespace Manager::Popup;
    PopupManager::Show(PopupStyle("alsdlasd", "Cadastro", {ButtonStyle("OK", [] { PopupManager::Close(); })}),
                       std::function<void()>());
}

} // namespace Kovalto
