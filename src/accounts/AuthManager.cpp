/*
 * Runs the sign-in menu's login and registration forms. A button press reads the fields, checks
 * that the database schema exists, raises the loading overlay and passes the request to the
 * schema, whose answer comes back in a callback. RegisterButton copies its form into members
 * first, because OnRegistered and SendLead read them again once the account has been created. The
 * callbacks hold a Ref to the menu and test it before use, since the menu may be gone by the time
 * an answer arrives.
 */
#include "src/accounts/AuthManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "platform/auth/IAuthService.h"
#include "src/backend/KovaltoRequests.h"
#include "src/backend/URL.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/AuthException.h"
#include "src/database/DB_Controller.h"
#include "src/database/User.h"
#include "src/remote/CloudRemoteConfigManager.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/PopupManager.h"

#include <fmt/format.h>

namespace Kovalto::Accounts {

using DataBase::AuthException;
using DataBase::Client_Model;
using DataBase::DB_Controller;
using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

namespace {

// Keeps the overlay up for the given time, so that a text set just before it can be read. It uses
// nothing of the menu and so does not depend on the menu still being there.
engine::Routine CloseLoadingAfter(double seconds) {
    co_await engine::WaitForSeconds(seconds);
    Loading::CloseLoading();
}

// An unassigned field reads as empty text, matching RegisterButton, which skips such fields when
// it validates.
std::string TextOf(const engine::Ref<RegexInputField>& field) {
    return field ? field->text() : "";
}

} // namespace

// Each button is passed together with the listener id that Awake stored for it. The pairs must
// stay matched, because an id only has meaning on the button that issued it.
void AuthManager::RemapRefs(const engine::RefRemapper& remap) {
    remap(loginManager);
    remap(emailLoginField);
    remap(passwordLoginField);
    for (auto& f : registerInputs)
        remap(f);
    remap(genderDropdown);
    remap(warningRegisterInput);
    UI::DropCopiedListener(remap, loginButton, _loginListener);
    UI::DropCopiedListener(remap, registerButton, _registerListener);
    UI::DropCopiedListener(remap, logoutButton, _logoutListener);
}

void AuthManager::Awake() {
    engine::Ref<AuthManager> self(this);
    // The id is written through a reference into the member that RemapRefs uses later; it stays 0
    // for a button that is not assigned. The click handler outlives this call, so it captures self
    // and action by value.
    auto bind = [self](engine::Ref<engine::Button>& button, void (AuthManager::*action)(), int& listener) {
        if (button)
            listener = button->onClick.AddListener([self, action] {
                if (auto* me = self.get()) (me->*action)();
            });
    };
    bind(loginButton, &AuthManager::LoginButton, _loginListener);
    bind(registerButton, &AuthManager::RegisterButton, _registerListener);
    bind(logoutButton, &AuthManager::Logout, _logoutListener);
}

// RegisterButton passes -1 when there is no dropdown, which ends in the default case and gives an
// empty code.
std::string AuthManager::GenderCode(int position) {
    switch (position) {
    case 0: return "F";
    case 1: return "M";
    case 2: return "O";
    default: return "";
    }
}

// "25/12/1990" becomes "1990-12-25", while "31/02/1990" does not parse and gives "". The invariant
// culture keeps the result independent of the device's language.
std::string AuthManager::LeadBirthDate(const std::string& typed) {
    auto date = engine::DateTime::ParseExact(typed, "dd/MM/yyyy", engine::Culture::Invariant());
    return date ? date->ToString("yyyy-MM-dd", engine::Culture::Invariant()) : "";
}

// Static, so that a callback can still report an error when the menu no longer exists. The message
// is a format argument and not part of the format string, so braces in a server text are printed
// as they are.
void AuthManager::ShowError(const std::string& message, const std::string& popupName) {
    PopupStyle style(fmt::format("<color=red>{0}</color>", message), "Atenção!",
                     {ButtonStyle("Continuar", [] { PopupManager::Close(); })});
    PopupManager::Show(style, popupName);
}

// --- sign-in ---------------------------------------------------------------------------------

void AuthManager::LoginButton() {
    std::string email = emailLoginField ? emailLoginField->text : "";
    std::string password = passwordLoginField ? passwordLoginField->text : "";
    // The email is checked first, so with both fields blank only the email message appears.
    if (email.empty()) return ShowError("Por favor, informe seu email", popupName);
    if (password.empty()) return ShowError("Por favor, informe sua senha", popupName);
    auto schema = DB_Controller::dbSchema;
    // Tested before the overlay goes up, so this early return has no overlay to close.
    if (!schema) {
        engine::Log::Error("The database is not connected");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    // Raised before the request is made, so that even an answer delivered at once finds the
    // overlay to close.
    Loading::ShowLoading();
    Loading::SetLoadingText("Realizando Login...");
    engine::Ref<AuthManager> self(this);
    schema->Login(email, password, [self](const DataBase::ServerResult<std::shared_ptr<DataBase::User>>& r) {
        // The name is read when the answer arrives; without the menu it is empty.
        std::string popup = self ? self->popupName : "";
        if (r.isSuccess) {
            // A successful login shows no popup: the overlay carries the message for one more
            // second. The return keeps the immediate CloseLoading below from cutting that short.
            Loading::SetLoadingText("Login com sucesso!");
            Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(CloseLoadingAfter(1));
            return;
        }
        Loading::CloseLoading();
        // Position in warningserver, whose order must match these cases: WrongPassword gives 1 and
        // so picks the second text. -1 marks an error without a text of its own.
        int index = -1;
        switch (static_cast<platform::AuthError>(AuthException::CodeOf(r))) {
        case platform::AuthError::AccountExistsWithDifferentCredentials: index = 0; break;
        case platform::AuthError::WrongPassword: index = 1; break;
        case platform::AuthError::UnverifiedEmail: index = 2; break;
        case platform::AuthError::UserNotFound: index = 3; break;
        default: break;
        }
        engine::Log::Warning("Login failed: " + r.Message());
        // Both tests must come before the next line, which uses index as an unsigned position and
        // reads through self.
        if (index < 0 || !self) return MirelGUIStyle::ShowPopupError(popup);
        ShowError(self->warningserver[static_cast<size_t>(index)].GetString(), popup);
    });
}

void AuthManager::Logout() {
    if (DB_Controller::dbSchema) DB_Controller::dbSchema->Logout();
}

// --- registration ----------------------------------------------------------------------------

void AuthManager::RegisterButton() {
    // Cleared first, so that a warning from an earlier attempt does not stay once the form passes.
    if (warningRegisterInput) warningRegisterInput->text = "";
    // Stops at the first field that fails, so the player sees one message at a time, in the order
    // of the list.
    for (auto& field : registerInputs)
        if (field && !field->IsValidade()) {
            if (warningRegisterInput) warningRegisterInput->text = field->GetNotValidateMenssage();
            return;
        }
    // The list is filled outside this class and may be shorter than the enum. With eight entries,
    // Whatsapp (8) is out of range and reads as "".
    auto input = [this](Input i) {
        return static_cast<size_t>(i) < registerInputs.size() ? TextOf(registerInputs[i]) : std::string();
    };
    // Stored in members and not in locals because SendLead needs several of these values after the
    // server has answered.
    _fullname = input(FullName);
    _email = input(Email);
    _password = input(Password);
    _passwordConfirm = input(PasswordConfirm);
    _country = input(Country);
    _cep = input(Cep);
    _city = input(City);
    _birthdate = input(BirthDate);
    _whatsapp = input(Whatsapp);
    auto schema = DB_Controller::dbSchema;
    if (!schema) {
        engine::Log::Error("The database is not connected");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    Loading::ShowLoading();
    Loading::SetLoadingText("Realizando seu cadastro...");
    auto client = std::make_shared<Client_Model>();
    // The birth date goes in as typed; only SendLead converts it. _whatsapp is not put into the
    // client and is used only for the lead.
    client->SetFullname(_fullname)
        .SetCustomerEmail(_email)
        .SetCountry(_country)
        .SetCep(_cep)
        .SetCity(_city)
        .SetBirthdate(_birthdate)
        .SetDeviceID(engine::Application::deviceUniqueIdentifier);
    // Kept in a member for SendLead as well, so it has to be set before the request goes out.
    _genderCode = GenderCode(genderDropdown ? genderDropdown->value : -1);
    client->SetGender(_genderCode);
    engine::Ref<AuthManager> self(this);
    // The overlay is closed first, whether or not the menu still exists. Without the menu a
    // failure is still shown, under an empty popup name, while OnRegistered and its lead are
    // skipped.
    schema->Register(client, false, _password, _passwordConfirm, [self](const DataBase::ServerResultBase& r) {
        Loading::CloseLoading();
        if (auto* me = self.get())
            me->OnRegistered(r.isSuccess, r.Message());
        else if (!r.isSuccess)
            ShowError(r.Message(), "");
    });
}

// Called by the registration callback. A failure ends here with the red popup, leaving the
// registration window open; the lead goes out only for a registration that succeeded.
void AuthManager::OnRegistered(bool isSuccess, const std::string& message) {
    if (!isSuccess) return ShowError(message, popupName);
    SendLead();
    if (CloudRemoteConfigManager::GetValueBool("MustUseNewRegister")) {
        PopupStyle style("Seu <color=orange>cadastro</color> foi enviado. Você será redirecionado para a última "
                         "etapa agora.",
                         "Cadastro", {ButtonStyle("Continuar", [] {
                             // Runs when the player presses the button, so the address is looked
                             // up at that moment and not when the popup is shown.
                             PopupManager::Close();
                             // Remote addresses may use the URL table's prefixes, as backend requests do.
                             engine::Application::OpenURL(Networking::URL::ApplyPrefixes(
                                 CloudRemoteConfigManager::GetValueString("RegisterUrl")));
                         })});
        PopupManager::Show(style, popupName);
    } else {
        PopupStyle style("Parabéns, seu cadastro foi realizado com sucesso!!!\nPor favor, verifique seu email para "
                         "confirmar o cadastro. Verifique sua caixa de spam!",
                         "Cadastro", {ButtonStyle("Continuar", [] { PopupManager::Close(); })});
        PopupManager::Show(style, popupName);
    }
    // Only switches the menu to its login window, behind either popup; it signs nobody in.
    if (loginManager) loginManager->Login();
}

// The outcome is only logged, so a failed lead does not affect the finished registration. The
// callback captures nothing and does not need the menu.
void AuthManager::SendLead() {
    Networking::KovaltoRequests::UserBeeleads(_email, _fullname, _genderCode, LeadBirthDate(_birthdate), _whatsapp,
                                              [](const Networking::ServerResult<Networking::BaseRequest>& r) {
                                                  // The request must have succeeded, carry a body, and
                                                  // that body must itself report success; the body is
                                                  // tested before it is read.
                                                  if (r.isSuccess && r.result && r.result->success)
                                                      engine::Log::Info("Beelead enviado com sucesso!");
                                                  else
                                                      engine::Log::Warning("Falha no envio do beelead!");
                                              });
}

} // namespace Kovalto::Accounts
