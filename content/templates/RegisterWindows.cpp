/*
 * Builds the registration form, the resend screen and the notice that sends the user to the form.
 * Each builder starts with NewWindow, which gives the root, the window component and the title,
 * then adds its own parts and ends with AddClose. The form's inputs go to RegisterUserForm and the
 * countdown goes to ResendRegister. The notice reaches the form by window name, through an event
 * component on its button.
 */
#include "content/templates/RegisterWindows.h"

#include "content/templates/FormFields.h"
#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "src/accounts/RegisterUserForm.h"
#include "src/accounts/ResendRegister.h"
#include "src/core/Timer.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/ButtonEvents.h"
#include "src/ui/EventsForButton.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;
using Parts::AddButton;
using Parts::AddText;
constexpr auto T = Parts::ApiText;
constexpr auto Id = Parts::ApiId;

// Returns the component and not the object, because AddClose needs the window itself and the
// builders can get the root from it through gameObject().
Manager::Window* NewWindow(const std::string& name, GameObject* parent, int titleId) {
    auto* root = GameObject::Create(name, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(titleId));
    return window;
}

// Kept apart from NewWindow so that the builders can call it last, which places the button after
// the window's contents among the children.
void AddClose(Manager::Window* window) {
    window->closeButton = AddButton("Close", window->gameObject(), T(Ids::Close));
}

} // namespace

GameObject* BuildRegisterUserForm(GameObject* parent) {
    auto* window = NewWindow("RegisterUserForm", parent, Ids::RegisterTitle);
    GameObject* root = window->gameObject();
    auto* fields = GameObject::Create("Fields", root);
    auto* name = AddField(fields, "Name", T(Ids::FieldFullName), FieldRule::Name);
    auto* email = AddField(fields, "Email", T(Ids::FieldEmail), FieldRule::Email);
    auto* again = AddField(fields, "EmailAgain", T(Ids::FieldEmailAgain), FieldRule::Email);
    // The repeated address is created with the email rule and then switched to a comparison with
    // the first one. Despite its name, compareRegex takes the other input and not a pattern, so
    // that input must exist by now.
    again->validateType = Accounts::ValidateType::Compare;
    again->compareRegex = email;
    again->notValidateRegexID = Id(Ids::EmailsDiffer);
    auto* birth = AddField(fields, "BirthDate", T(Ids::FieldBirthDate), FieldRule::Date);

    auto* genderRow = GameObject::Create("GenderRow", fields);
    AddText("Caption", genderRow, T(Ids::FieldGender));
    auto* gender = GameObject::Create("Gender", genderRow)->AddComponent<engine::Dropdown>();
    // The order sets the indices, 0 for female and 1 for male, and code that reads the choice by
    // index relies on it.
    gender->AddOptions({T(Ids::GenderFemale), T(Ids::GenderMale)});

    auto* form = root->AddComponent<Accounts::RegisterUserForm>();
    // Gender is missing here because it is a dropdown and not a text input; the form gets it
    // through dropdownGender.
    form->regexInputFields = {name, email, again, birth};
    form->alertText = AddText("Alert", root, "");
    form->alertText->color = {0.8f, 0.1f, 0.1f, 1};
    form->confirmButton = AddButton("Send", root, T(Ids::Send));
    form->dropdownGender = gender;
    form->textId = Id(Ids::RegisterConfirmData);
    AddClose(window);
    return root;
}

GameObject* BuildResendRegisterWindow(GameObject* parent) {
    auto* window = NewWindow("ResendRegisterWindow", parent, Ids::ConfirmEmail);
    GameObject* root = window->gameObject();
    AddText("Message", root, T(Ids::ConfirmationMailSent));
    auto* countdown = GameObject::Create("Countdown", root);
    AddText("Caption", countdown, T(Ids::ResendIn));
    auto* timer = countdown->AddComponent<Timer>();
    timer->timeText = AddText("Time", countdown, "");
    auto* resend = root->AddComponent<Accounts::ResendRegister>();
    resend->timer = timer;
    // Start value, format and direction are set on the resend component. The timer itself is given
    // only its label here.
    resend->timeRemaining = 60;
    resend->formatTimer = "mm:ss";
    resend->typeTimer = TypeTimer::Decreasing;
    resend->resendButton = AddButton("Resend", root, T(Ids::ResendMail));
    AddClose(window);
    return root;
}

GameObject* BuildWarningRegisterModal(GameObject* parent) {
    auto* window = NewWindow("WarningRegisterModal", parent, Ids::Attention);
    GameObject* root = window->gameObject();
    AddText("Message", root, T(Ids::RegisterFirst));
    auto* registerNow = AddButton("RegisterNow", root, T(Ids::RegisterNow));
    auto* open = registerNow->gameObject()->AddComponent<EventsForButton::WindowEventForButton>();
    // Has to match the name BuildRegisterUserForm gives its window. With the flag below, the
    // notice is set to close as the form opens.
    open->transitionSettings.windowName = "RegisterUserForm";
    open->transitionSettings.closeCurrentWindow = true;
    // The window event is handed over as a list on the same button, so a further action for this
    // press would be added to that list.
    registerNow->gameObject()->AddComponent<EventsForButton::EventsForButton>()->baseEventsForButton = {open};
    AddClose(window);
    return root;
}

} // namespace Kovalto::Content
