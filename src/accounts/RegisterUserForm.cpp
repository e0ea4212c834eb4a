/*
 * Collects the registration data, has the player confirm it and sends it to the backend.
 * SendMenssage fills `user` from the field values, the popup shows it, and its confirm button
 * calls Register. On success the window closes, the data is stored, and a short coroutine shows
 * the completion popup. Start uses that stored data to fill the form again through
 * CompleteRegister.
 */
#include "src/accounts/RegisterUserForm.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "src/backend/KovaltoRequests.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/localization/StringIds.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/PopupManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Accounts {
namespace {

namespace Ids = StringIds::API;
using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

LocalizeLanguage::StringID Api(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id);
}

void ShowComplete(const std::string& popupName) {
    PopupStyle style(Api(Ids::RegisterDone).GetString(), Api(Ids::SuccessHeader).GetString(),
                     {ButtonStyle("OK", [] { PopupManager::Close(); })});
    PopupManager::Show(style, popupName);
}

// Takes the name by value: the coroutine resumes after the caller has returned, when a reference
// to its string could dangle.
engine::Routine ShowLater(std::string popupName, float delay) {
    auto wait = engine::WaitForSeconds(delay);
    co_await wait;
    ShowComplete(popupName);
}

} // namespace

void RegisterUserForm::Start() {
    if (Data::MirelData::User<Networking::UserForm>()) CompleteRegister();
}

void RegisterUserForm::RemapRefs(const engine::RefRemapper& map) {
    // The base remaps the fields, the text line and the send button, and drops the copied
    // listeners.
    RegisterForm::RemapRefs(map);
    map(dropdownGender);
}

void RegisterUserForm::CompleteRegister() {
    auto stored = Data::MirelData::User<Networking::UserForm>();
    if (!stored) return;
    // Same order as the fields: name, e-mail, repeated e-mail, birth date.
    const std::string texts[] = {stored->name, stored->email, stored->email, stored->bith_date};
    for (size_t i = 0; i < 4; ++i)
        if (auto* field = Field(i)) field->SetText(texts[i]);
    // Set without notifying, so filling the form does not count as a choice by the player. Any
    // stored gender other than "M" selects entry 0.
    if (dropdownGender) dropdownGender->SetValueWithoutNotify(stored->gender == "M" ? 1 : 0);
}

void RegisterUserForm::SendMenssage(const std::vector<std::string>& values) {
    // Guards the indexing below, which reads up to values[3].
    if (values.size() < 4) {
        engine::Log::Error("The registration form needs four fields");
        return;
    }
    bool male = dropdownGender && dropdownGender->value == 1;
    // Starts from an empty record so nothing from an earlier attempt is sent. values[2], the
    // repeated e-mail, is left out.
    user = Networking::UserForm{};
    user.name = values[0];
    user.email = values[1];
    user.cep = kCepPlaceholder;
    user.bith_date = values[3];
    user.gender = male ? "M" : "F";
    // The caption is what the popup shows; the backend gets the "M" or "F" code.
    userGender = dropdownGender ? dropdownGender->CaptionText() : std::string();
    engine::Ref<RegisterUserForm> self(this);
    ShowPopupToCompleteRegister([self] {
        if (auto* me = self.get()) me->Register();
    });
}

void RegisterUserForm::ShowPopupToCompleteRegister(std::function<void()> OnClickConfirmCall) {
    std::string templ = textId.GetString();
    auto text = engine::Format(templ, user.name, user.email, user.bith_date, userGender);
    // If the template cannot be formatted, it is shown as it stands and the player can still go
    // on.
    PopupStyle style(text.ok ? text.text : templ, Api(Ids::RegisterConfirmHeader).GetString(),
                     {ButtonStyle(Api(Ids::RegisterFixButton), [] { PopupManager::Close(); }),
                      ButtonStyle(Api(Ids::RegisterConfirmButton), std::move(OnClickConfirmCall))});
    PopupManager::Show(style, popupName);
}

void RegisterUserForm::ShowPopupComplete() {
    ShowComplete(popupName);
}

void RegisterUserForm::Register() {
    PopupManager::Close();
    Loading::ShowLoading();
    engine::Ref<RegisterUserForm> self(this);
    // A copy, so the record stored after the reply is exactly the one sent, even if the form has
    // changed or gone by then.
    Networking::UserForm sent = user;
    std::string popup = popupName;
    Networking::KovaltoRequests::UserRegister(sent, [self, sent, popup](Networking::ServerResult<Networking::BaseRequest> r) {
        Loading::CloseLoading();
        // Success needs three things: the request went through, it has a result, and that result
        // reports success.
        if (!r.isSuccess || !r.result || !r.result->success) {
            engine::Log::Error("Ocorreu um erro ao realizar o cadastro!");
            MirelGUIStyle::ShowPopupError(popup);
            return;
        }
        if (auto* me = self.get()) {
            if (auto* window = me->gameObject()->GetComponentInParent<Manager::Window>())
                Manager::WindowManager::CloseWindow(window);
            me->sucessRegisterEvent.Invoke();
        }
        Data::MirelData::IsRegister(true);
        Data::MirelData::User(sent);
        engine::PlayerPrefs::Save();
        // Started apart from the form, whose window was just closed; the popup follows half a
        // second later.
        Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(ShowLater(popup, 0.5f));
    });
}

} // namespace Kovalto::Accounts
