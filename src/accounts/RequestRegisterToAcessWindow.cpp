/*
 * Shows a popup whose first button just closes it and whose second opens the login window and then
 * closes the popup.
 */
#include "src/accounts/RequestRegisterToAcessWindow.h"

#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

void RequestRegisterToAcessWindow::IsAnonymousEvent() {
    // Copied so the button's callback does not read this component, which may be gone when the
    // player presses it.
    Tag::LocalizeTag windowTag = tag;
    PopupStyle style("Essa funcionalidade estará disponível apenas após seu cadastro ou login.\n\nDeseja se "
                     "conectar agora?",
                     "Atenção!",
                     {ButtonStyle("Mais Tarde", [] { PopupManager::Close(); }),
                      ButtonStyle("Conectar-se", [windowTag] {
                          Manager::WindowManager::SetWindow(windowTag, kLoginWindow, true, false);
                          PopupManager::Close();
                      })});
    PopupManager::Show(style, popupName);
}

} // namespace Kovalto::Accounts
