/*
 * Builds the sign-in menu and the password reset window as object trees in code and wires their
 * widgets to the account components on each root. A builder creates the objects, fills the
 * components' public pointers and returns the root. In the menu the work is split: LoginManager
 * gets the panels and the buttons that switch between them, AuthManager the fields and the buttons
 * that submit them. RegisterAccountWindows ties both builders to their window names, and the menu
 * opens the reset window by that name alone.
 */
#include "content/templates/AccountWindows.h"

#include "content/templates/FormFields.h"
#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "src/accounts/AuthManager.h"
#include "src/accounts/ForgotPassword.h"
#include "src/accounts/LoginManager.h"
#include "src/accounts/RegexInputField.h"
#include "src/accounts/TermsConditions.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;
using Parts::AddButton;
using Parts::AddText;
// T gives the text itself, looked up while the window is built; Id gives only the string's id, for
// messages a component shows later.
constexpr auto T = Parts::ApiText;
constexpr auto Id = Parts::ApiId;

constexpr const char* kTermsUrl = "https://mirel.local/termos";

// An input box without a RegexInputField, so no pattern is applied to what is typed. The sign-in
// and reset fields use it; registration uses AddField.
engine::InputField* AddPlainField(GameObject* parent, const std::string& name, const std::string& placeholder,
                                  engine::ContentType type) {
    auto* object = GameObject::Create(name, parent);
    object->AddComponent<engine::RectTransform>()->sizeDelta = {800, 100};
    object->AddComponent<engine::Image>();
    auto* input = object->AddComponent<engine::InputField>();
    input->placeholderText = placeholder;
    input->contentType = type;
    return input;
}


// The field may also stay empty.
void MakeOptional(Accounts::RegexInputField* field) {
    // Alternation binds weakest, so this works because the rule's pattern is anchored on its own:
    // for a CEP, "^$|^[0-9]{5}-[0-9]{3}$" takes "" and "12345-678" but not "12345". Call it after
    // AddField, whose rule sets both regex and canNullOrEmpty and would undo this.
    field->regex = "^$|" + field->regex;
    field->canNullOrEmpty = true;
}

} // namespace

GameObject* BuildMenuPainelLogin(GameObject* parent) {
    auto* root = GameObject::Create(kMenuPainelLogin, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::AccountTitle));
    auto* loginManager = root->AddComponent<Accounts::LoginManager>();
    loginManager->animator = root->AddComponent<engine::Animator>();
    auto* auth = root->AddComponent<Accounts::AuthManager>();
    auth->loginManager = loginManager;
    // Four ids told apart only by position: general failure, wrong password, unverified address,
    // unknown address.
    auth->warningserver = {Id(Ids::SignInFailed), Id(Ids::SignInWrongPassword), Id(Ids::SignInEmailNotVerified),
                           Id(Ids::SignInUnknownEmail)};

    // Signed in with e-mail: who it is, and the way out.
    auto* status = GameObject::Create("UserStatus", root);
    // UserStatus and LoginPainel are both left active here; the builder does not choose between
    // them.
    loginManager->userStatusPainel = status;
    loginManager->userInfoText = AddText("UserInfo", status, "");
    auth->logoutButton = AddButton("SignOut", status, T(Ids::SignOut));

    auto* panel = GameObject::Create("LoginPainel", root);
    loginManager->loginPainel = panel;

    auto* login = GameObject::Create("LoginWindow", panel);
    loginManager->loginWindow = login;
    auth->emailLoginField = AddPlainField(login, "LoginEmail", T(Ids::FieldEmail), engine::ContentType::EmailAddress);
    auth->passwordLoginField =
        AddPlainField(login, "LoginPassword", T(Ids::FieldPassword), engine::ContentType::Password);
    auth->loginButton = AddButton("SignIn", login, T(Ids::SignIn));
    // The handler captures nothing and finds the window by tag and name, so it holds no pointer
    // that could outlive this menu.
    AddButton("ForgotPassword", login, T(Ids::ForgotPasswordButton))->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), kForgotPasswordWindow, false, false);
    });
    AddText("PaysPoints", login, T(Ids::RegisterPaysPoints));
    loginManager->registerWindowButton = AddButton("CreateAccount", login, T(Ids::CreateAccount));

    auto* reg = GameObject::Create("RegisterWindow", panel);
    loginManager->registerWindow = reg;
    auto* fields = GameObject::Create("Fields", reg);
    auto* name = AddField(fields, "RegisterName", T(Ids::FieldFullName), FieldRule::Name);
    auto* email = AddField(fields, "RegisterEmail", T(Ids::FieldEmail), FieldRule::Email);
    auto* password = AddField(fields, "RegisterPassword", T(Ids::FieldPassword), FieldRule::Required);
    // AddField sets no content type, so the two password boxes get theirs here.
    // FieldRule::Required asks only for one non-blank character.
    password->inputField()->contentType = engine::ContentType::Password;
    auto* confirm = AddField(fields, "RegisterPasswordConfirm", T(Ids::FieldPasswordConfirm), FieldRule::Required);
    confirm->inputField()->contentType = engine::ContentType::Password;
    auto* country = AddField(fields, "RegisterCountry", T(Ids::FieldCountry), FieldRule::Optional);
    auto* cep = AddField(fields, "RegisterCep", T(Ids::FieldCep), FieldRule::Cep);
    MakeOptional(cep);
    auto* city = AddField(fields, "RegisterCity", T(Ids::FieldCity), FieldRule::Optional);
    auto* birth = AddField(fields, "RegisterBirthDate", T(Ids::FieldBirthDate), FieldRule::Date);
    MakeOptional(birth);
    auto* whatsapp = AddField(fields, "RegisterWhatsapp", T(Ids::FieldWhatsapp), FieldRule::Phone);
    MakeOptional(whatsapp);
    // Nine fields in a fixed order, name at 0 to WhatsApp at 8; a field inserted in the middle
    // shifts the index of those after it. Gender is a dropdown, not a RegexInputField, and so
    // travels separately in genderDropdown.
    auth->registerInputs = {name, email, password, confirm, country, cep, city, birth, whatsapp};
    auto* genderRow = GameObject::Create("GenderRow", fields);
    AddText("Caption", genderRow, T(Ids::FieldGender));
    auto* gender = GameObject::Create("RegisterGender", genderRow)->AddComponent<engine::Dropdown>();
    gender->AddOptions({T(Ids::GenderFemale), T(Ids::GenderMale), T(Ids::GenderOther)});
    auth->genderDropdown = gender;
    auth->warningRegisterInput = AddText("Warning", reg, "");
    auth->warningRegisterInput->color = {0.8f, 0.1f, 0.1f, 1};
    auth->registerButton = AddButton("Register", reg, T(Ids::RegisterAccount));
    auto* terms = AddButton("Terms", reg, T(Ids::TermsConditions));
    auto* termsLink = terms->gameObject()->AddComponent<Accounts::TermsConditions>();
    termsLink->url = kTermsUrl;
    termsLink->button = terms;
    loginManager->loginWindowButton = AddButton("HaveAccount", reg, T(Ids::HaveAccount));

    window->closeButton = AddButton("Close", root, T(Ids::Close));
    return root;
}

GameObject* BuildForgotPasswordWindow(GameObject* parent) {
    auto* root = GameObject::Create(kForgotPasswordWindow, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::ForgotPasswordHeader));
    AddText("Hint", root, T(Ids::ForgotPasswordHint));
    auto* forgot = root->AddComponent<Accounts::ForgotPassword>();
    forgot->emailInputField = AddPlainField(root, "ForgotEmail", T(Ids::FieldEmail), engine::ContentType::EmailAddress);
    // The component gets ids, not text, for the success and failure messages; the header id is the
    // same string the window shows as its title.
    forgot->message = Id(Ids::ForgotPasswordSent);
    forgot->messageError = Id(Ids::ForgotPasswordFailed);
    forgot->header = Id(Ids::ForgotPasswordHeader);
    forgot->sendButton = AddButton("Send", root, T(Ids::Send));
    window->closeButton = AddButton("Close", root, T(Ids::Close));
    return root;
}

// Passes the builders on without calling them, so no window is built here. Each key is the same
// constant the builder gives to its root object, which keeps the two names equal.
void RegisterAccountWindows() {
    UI::WindowTemplates::Register(kMenuPainelLogin, BuildMenuPainelLogin);
    UI::WindowTemplates::Register(kForgotPasswordWindow, BuildForgotPasswordWindow);
}

} // namespace Kovalto::Content
