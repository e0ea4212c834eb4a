/*
 * Sends the password-reset request for the typed address and reports the outcome in a popup. The
 * button bound in Awake leads to changePasswordButton, which raises the loading overlay and leaves
 * the rest to the callback.
 */
#include "src/accounts/ForgotPassword.h"

#include "engine/Log.h"
#include "src/database/DB_Controller.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/Loading.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

void ForgotPassword::RemapRefs(const engine::RefRemapper& remap) {
    remap(emailInputField);
    UI::DropCopiedListener(remap, sendButton, _sendListener);
}

void ForgotPassword::Awake() {
    engine::Ref<ForgotPassword> self(this);
    if (sendButton)
        _sendListener = sendButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->changePasswordButton();
        });
}

void ForgotPassword::changePasswordButton() {
    auto schema = DataBase::DB_Controller::dbSchema;
    std::string email = emailInputField ? emailInputField->text : "";
    // Captures nothing, so the callback below can hold its own copy.
    auto show = [](const std::string& text, const std::string& headerText, const std::string& popup) {
        PopupManager::Show(PopupStyle(text, headerText, {ButtonStyle("OK", [] { PopupManager::Close(); })}), popup);
    };
    // Without a database the player sees the same text as for a failed request, and the overlay is
    // not raised.
    if (!schema) {
        show(messageError.GetString(), header.GetString(), popupName);
        return;
    }
    Loading::ShowLoading();
    engine::Ref<ForgotPassword> self(this);
    // The texts and the popup name are copied before the request, so the callback can show the
    // result without reading this component, even if the screen has closed meanwhile.
    std::string ok = message.GetString(), failed = messageError.GetString(), head = header.GetString();
    std::string popup = popupName;
    schema->ForgetPassword(email, [show, ok, failed, head, popup](const DataBase::ServerResultBase& r) {
        Loading::CloseLoading();
        if (r.isSuccess) {
            // The reset window closes before the popup opens. After a failure it stays open, so
            // the player can correct the address and try again.
            Manager::WindowManager::CloseWindow();
            show(ok, head, popup);
        } else {
            engine::Log::Warning("The password reset mail was not sent: " + r.Message());
            show(failed, head, popup);
        }
    });
}

} // namespace Kovalto::Accounts
