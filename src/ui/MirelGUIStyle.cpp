/*
 * Fills a PopupStyle and hands it to PopupManager::Show. The error popup takes its texts from
 * localised ids, the sign-up prompt has fixed Portuguese ones; the buttons carry lambdas that run
 * after these calls have returned.
 */
#include "src/ui/MirelGUIStyle.h"

#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

void MirelGUIStyle::ShowPopupError(const std::string& popupName) {
    // Text 59 becomes the message and 60 the header, following PopupStyle's argument order; 5
    // labels the single closing button.
    Tag::LocalizeTag api("API");
    PopupStyle style(LocalizeLanguage::StringID(api, 59).GetString(),
                     LocalizeLanguage::StringID(api, 60).GetString(),
                     {ButtonStyle(LocalizeLanguage::StringID(api, 5), [] { PopupManager::Close(); })});
    PopupManager::Show(style, popupName);
}

void MirelGUIStyle::ShowPopupAnonymous(const std::string& popupName, const Tag::LocalizeTag& tag) {
    PopupStyle style(
        "Essa funcionalidade estará disponível apenas após seu cadastro ou login.\n\nDeseja se conectar "
        "agora?",
        "Atenção!", {ButtonStyle("Mais Tarde", [] { PopupManager::Close(); })});
    // Offered only once the sign-in window is part of the build: pressing it would fail.
    if (UI::WindowTemplates::Contains("MenuPainelLogin"))
        style.buttonsStyle.emplace_back("Conectar-se", [tag] {
            // tag is captured by copy because the press comes after this call has ended.
            Manager::WindowManager::SetWindow(tag, "MenuPainelLogin", true, false);
            PopupManager::Close();
        });
    PopupManager::Show(style, popupName);
}

} // namespace Kovalto
