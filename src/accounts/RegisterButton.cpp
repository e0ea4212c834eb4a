/*
 * Leads the player from registration to a confirmed e-mail. Start asks the backend quietly and at
 * most hides the button, while a press opens the form, shows the confirmed popup, or asks again
 * and reports the outcome. Both paths keep the answer in MirelData and share one static flag that
 * tells Start whether to ask.
 */
#include "src/accounts/RegisterButton.h"

#include "engine/Reset.h"
#include "src/backend/KovaltoRequests.h"
#include "src/localization/StringIds.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {
namespace {

namespace Ids = StringIds::API;
using Data::MirelData;
using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;
using Networking::ConfirmEmail;
using Networking::KovaltoRequests;
using Networking::ServerResult;

LocalizeLanguage::StringID Api(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id);
}

} // namespace

// Handed out by reference so callers can set it; the value is shared by all buttons, not held per
// object.
bool& RegisterButton::isCheckedEmail() {
    static engine::ResetStatic<bool> checked;
    return checked.Get();
}

void RegisterButton::HideButton() const {
    if (buttonParent) buttonParent->SetActive(false);
}

void RegisterButton::ShowConfirmedPopup() const {
    PopupStyle style(Api(Ids::EmailAlreadyConfirmed).GetString(), Api(Ids::SuccessHeader).GetString(),
                     {ButtonStyle(Api(Ids::EmailConfirmedButton), [] { PopupManager::Close(); })});
    PopupManager::Show(style, popupName);
}

void RegisterButton::Start() {
    if (!MirelData::IsRegister()) return;
    if (MirelData::IsConfimedEmail()) {
        HideButton();
        return;
    }
    if (isCheckedEmail()) return;
    // Set before the request leaves, so a second button starting while the answer is pending does
    // not ask again.
    isCheckedEmail() = true;
    Loading::ShowLoading();
    engine::Ref<RegisterButton> self(this);
    KovaltoRequests::UserCheckConfirmEmail([self](ServerResult<ConfirmEmail> r) {
        Loading::CloseLoading();
        if (!r.isSuccess || !r.result) return; // nothing to show when asked at start
        // Stored before the button is looked up, so the answer is kept even if the button is gone.
        MirelData::IsConfimedEmail(r.result->success);
        if (r.result->success)
            if (auto* me = self.get()) me->HideButton();
    });
}

void RegisterButton::RegisterButtonEvent() {
    if (!MirelData::IsRegister()) {
        Manager::WindowManager::SetWindow(tagModal, "RegisterUserForm", false, false);
        return;
    }
    // A stored confirmation is answered locally, with no request.
    if (MirelData::IsConfimedEmail()) {
        ShowConfirmedPopup();
        return;
    }
    Loading::ShowLoading();
    engine::Ref<RegisterButton> self(this);
    // Copied into the callback so the error popup and the resend window can be shown without
    // reading this component after the wait.
    std::string popup = popupName;
    Tag::LocalizeTag tag = tagModal;
    KovaltoRequests::UserCheckConfirmEmail([self, popup, tag](ServerResult<ConfirmEmail> r) {
        Loading::CloseLoading();
        if (!r.isSuccess || !r.result) {
            MirelGUIStyle::ShowPopupError(popup);
            return;
        }
        bool confirmed = r.result->success;
        MirelData::IsConfimedEmail(confirmed);
        if (confirmed) {
            if (auto* me = self.get()) me->ShowConfirmedPopup();
        } else {
            Manager::WindowManager::SetWindow(tag, "ResendRegisterWindow", false, false);
            // Lets the next Start ask again, since the player may confirm the address in the
            // meantime.
            isCheckedEmail() = false;
        }
    });
}

} // namespace Kovalto::Accounts
