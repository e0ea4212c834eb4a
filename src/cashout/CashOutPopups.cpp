/*
 * Builds the one-button message popups of the cash-out screens. Both public overloads differ only
 * in where the button label comes from and hand the rest to Show, which wires the button to close
 * the popup and continue.
 */
#include "src/cashout/CashOutPopups.h"

#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/PopupManager.h"

namespace Kovalto::CashOut {

namespace Ids = StringIds::API;
using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

std::string ApiText(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

static void Show(const std::string& text, const std::string& header, const std::string& popupName,
                 LocalizeLanguage::StringID label, std::function<void()> then) {
    PopupManager::Show(PopupStyle(text, header,
                                  {ButtonStyle(std::move(label),
                                               [then] {
                                                   // Closing comes first so that a popup opened by
                                                   // `then` is not the one this call closes.
                                                   PopupManager::Close();
                                                   // Calling an empty std::function would throw, and
                                                   // the callback is optional.
                                                   if (then) then();
                                               })}),
                       popupName);
}

void ShowOkPopup(const std::string& text, const std::string& header, const std::string& popupName,
                 std::function<void()> then) {
    Show(text, header, popupName, LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::Ok),
         std::move(then));
}

// The label is used as given instead of being looked up by tag and id. Here `then` has no default,
// so a caller with nothing to continue with passes nullptr.
void ShowOkPopup(const std::string& text, const std::string& header, const std::string& popupName,
                 const std::string& buttonLabel, std::function<void()> then) {
    Show(text, header, popupName, LocalizeLanguage::StringID::NotLocalized(buttonLabel), std::move(then));
}

} // namespace Kovalto::CashOut
