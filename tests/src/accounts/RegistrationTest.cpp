/*
 * Walks through registration as a player would, by typing into fields, pressing labelled buttons
 * and reading the visible text, with a local backend answering the register and confirm-email
 * requests. The form checks its input, asks for confirmation, sends the data and stores it on the
 * device. From then on the registration button asks the server whether the e-mail is confirmed,
 * and either leads to the resend window or hides itself. The stored user, the registered and
 * confirmed flags and the cooldown's start time link these steps, also across restarts. Windows
 * need time to close, which is why a RunFor follows most closings.
 */
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScreenDump.h"
#include "src/accounts/RegisterButton.h"
#include "src/accounts/RegisterUserForm.h"
#include "src/accounts/RegistrationVerification.h"
#include "src/accounts/ResendRegister.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/WindowManager.h"
#include "tests/support/LoopbackBackendTest.h"

namespace {

using namespace Kovalto::Accounts;
using Kovalto::Data::MirelData;
using Kovalto::Manager::WindowManager;
using Kovalto::Networking::UserForm;

constexpr const char* kRegister = "/api/user/register";
constexpr const char* kConfirm = "/api/user/confirm-email";

class RegistrationTest : public mirel::test::LoopbackBackendTest {
protected:
    // Returns null when the window could not be opened, so callers assert on the result before
    // using it. The frame in between lets the new window start before its fields are touched.
    RegisterUserForm* OpenForm() {
        auto* window = WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "RegisterUserForm", true, false);
        Frames(1);
        return window ? window->GetComponent<RegisterUserForm>() : nullptr;
    }
    // Passing another second address produces the mismatch case. The birth date is typed as bare
    // digits, and the form turns 15041990 into 15/04/1990. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void FillForm(const std::string& again = "ana@exemplo.com") {
        ASSERT_TRUE(Type("Name", "Ana Souza"));
        ASSERT_TRUE(Type("Email", "ana@exemplo.com"));
        ASSERT_TRUE(Type("EmailAgain", again));
        ASSERT_TRUE(Type("BirthDate", "15041990"));
    }
    // Writes the user data without setting the registered flag, so the form can be tested for
    // refilling on its own.
    static void Store(const std::string& gender) {
        UserForm stored;
        stored.name = "Bia Lima";
        stored.email = "bia@exemplo.com";
        stored.bith_date = "01/02/2000";
        stored.gender = gender;
        MirelData::User(stored);
    }
    // A registration button on its own object, started.
    RegisterButton* NewButton() {
        auto* object = engine::GameObject::Create("Register");
        auto* button = object->AddComponent<RegisterButton>();
        button->buttonParent = object;
        Frames(1);
        return button;
    }
};

TEST_F(RegistrationTest, MismatchedEmailsShowTheFieldsMessageAndSendNothing) {
    ASSERT_TRUE(OpenForm());
    // The two addresses differ only in their ending, .com against .org.
    FillForm("ana@exemplo.org");
    ASSERT_TRUE(Press("Enviar"));
    Frames(2);
    EXPECT_TRUE(Shows("Os e-mails não são iguais."));
    EXPECT_FALSE(Shows("Confirme seus dados"));
    EXPECT_EQ(Requests(kRegister), 0u);
}

TEST_F(RegistrationTest, AConfirmedRegistrationSendsThePlaceholderCepAndIsStored) {
    Reply(kRegister, R"({"success":true})");
    auto* form = OpenForm();
    ASSERT_TRUE(form);
    // The window is destroyed during the test, so a raw pointer could not be checked at the end.
    // The Ref turns false once the form is gone.
    engine::Ref<RegisterUserForm> formRef(form);
    int succeeded = 0;
    form->sucessRegisterEvent.AddListener([&] { ++succeeded; });
    FillForm();
    // Position 1 is the male option: it reads "Masculino" in the summary and is sent as "M".
    form->dropdownGender->SetValue(1);
    ASSERT_TRUE(Press("Enviar"));
    EXPECT_TRUE(Shows("  Confira seus dados:\n  Nome: Ana Souza\n  E-mail: ana@exemplo.com\n"
                      "  Data de nascimento: 15/04/1990\n  Gênero: Masculino\n"));
    EXPECT_TRUE(Shows("Confirme seus dados"));
    EXPECT_EQ(Requests(kRegister), 0u); // nothing before the player confirms
    ASSERT_TRUE(Press("Confirmar"));
    ASSERT_TRUE(RunUntil([&] { return MirelData::IsRegister(); }));
    auto query = LastQuery(kRegister);
    EXPECT_EQ(query["device_id"], "forms-device");
    EXPECT_EQ(query["name"], "Ana Souza");
    EXPECT_EQ(query["email"], "ana@exemplo.com");
    // The form has no input for this value, so a fixed one is sent and stored.
    EXPECT_EQ(query["cep"], "00000-000");
    EXPECT_EQ(query["bith_date"], "15/04/1990");
    EXPECT_EQ(query["gender"], "M");
    EXPECT_EQ(succeeded, 1);
    auto stored = MirelData::User<UserForm>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, "ana@exemplo.com");
    EXPECT_EQ(stored->gender, "M");
    EXPECT_EQ(stored->cep, "00000-000");
    // The success message is delayed: it is still absent 0.3 s after the registration is seen to
    // be stored and present by about 0.6 s.
    RunFor(0.3);
    EXPECT_FALSE(Shows("Cadastro realizado com sucesso!"));
    RunFor(0.3);
    EXPECT_TRUE(Shows("Cadastro realizado com sucesso!"));
    EXPECT_FALSE(formRef); // its window closed
}

TEST_F(RegistrationTest, ARefusedOrFailedRegistrationShowsTheErrorAndChangesNothing) {
    // Two ways to fail: a normal status whose body says no, and a server error. Both must end in
    // the same popup with nothing stored.
    for (int status : {200, 500}) {
        Reply(kRegister, R"({"success":false})", status);
        ASSERT_TRUE(OpenForm());
        FillForm();
        ASSERT_TRUE(Press("Enviar"));
        ASSERT_TRUE(Press("Confirmar"));
        ASSERT_TRUE(RunUntil([] { return Shows("Ops!"); })) << status;
        EXPECT_FALSE(MirelData::IsRegister());
        EXPECT_FALSE(MirelData::User<UserForm>());
        EXPECT_TRUE(log.Contains("Ocorreu um erro ao realizar o cadastro!"));
        ASSERT_TRUE(Press("OK"));
        // The form stays open after the error, so it is closed and given a second to go before the
        // next round opens a new one.
        WindowManager::CloseWindow("RegisterUserForm");
        RunFor(1);
    }
}

TEST_F(RegistrationTest, AStoredRegistrationFillsTheFormAgain) {
    // The dropdown lists F first and M second. An empty gender matches neither and stays at
    // position 0.
    const std::pair<const char*, int> cases[] = {{"M", 1}, {"F", 0}, {"", 0}};
    for (auto& [gender, position] : cases) {
        Store(gender);
        auto* form = OpenForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Field(0)->text(), "Bia Lima");
        EXPECT_EQ(form->Field(1)->text(), "bia@exemplo.com");
        // Only one address is stored, and it fills both e-mail fields.
        EXPECT_EQ(form->Field(2)->text(), "bia@exemplo.com");
        EXPECT_EQ(form->Field(3)->text(), "01/02/2000");
        EXPECT_EQ(form->dropdownGender->value, position) << gender;
        WindowManager::CloseWindow("RegisterUserForm");
        RunFor(1);
    }
}

TEST_F(RegistrationTest, TheButtonOpensTheFormUntilRegisteredThenAsksAboutTheConfirmation) {
    auto* button = NewButton();
    EXPECT_EQ(Requests(kConfirm), 0u); // not registered: nothing to ask
    button->RegisterButtonEvent();
    ASSERT_TRUE(WindowManager::currentWindow());
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "RegisterUserForm");
    WindowManager::CloseWindow();
    RunFor(1);

    // Registered, unconfirmed: a press finds it unconfirmed and sends the player to resend.
    MirelData::IsRegister(true);
    Reply(kConfirm, R"({"success":false,"data":""})");
    button->RegisterButtonEvent();
    // The button must wait for the server's answer before it can choose a window, unlike the
    // unregistered case above, which opens the form at once.
    ASSERT_TRUE(RunUntil([] { return WindowManager::currentWindow() != nullptr; }));
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "ResendRegisterWindow");
    // An unconfirmed answer is not remembered as checked, which is what lets the next button ask
    // again.
    EXPECT_FALSE(RegisterButton::isCheckedEmail());
    EXPECT_FALSE(MirelData::IsConfimedEmail());
    size_t asked = Requests(kConfirm);

    // So the next start of a button asks again, and learns it is confirmed now.
    Reply(kConfirm, R"({"success":true,"data":""})");
    // Held through a Ref to the object, because the button hides itself when the answer arrives.
    engine::Ref<engine::GameObject> second(NewButton()->gameObject());
    ASSERT_TRUE(RunUntil([&] { return MirelData::IsConfimedEmail(); }));
    EXPECT_EQ(Requests(kConfirm), asked + 1);
    EXPECT_FALSE(second->activeSelf());
    // Once confirmed, a start asks nothing and hides at once.
    engine::Ref<engine::GameObject> third(NewButton()->gameObject());
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(Requests(kConfirm), asked + 1);
}

TEST_F(RegistrationTest, AFailedQueryAtStartShowsNothingAndOnAPressTheErrorPopup) {
    MirelData::IsRegister(true);
    Reply(kConfirm, "{}", 503);
    auto* button = NewButton();
    // Waits for the request and also for the loading indicator to go, since the request is
    // recorded before its answer has been handled.
    ASSERT_TRUE(RunUntil([&] { return Requests(kConfirm) == 1 && !Kovalto::Loading::isShowing(); }));
    RunFor(0.5);
    EXPECT_FALSE(Shows("Ops!"));
    EXPECT_TRUE(button->gameObject()->activeSelf());
    // The same failed query is silent when the button starts by itself, but a press must tell the
    // player.
    button->RegisterButtonEvent();
    ASSERT_TRUE(RunUntil([] { return Shows("Ops!"); }));
    EXPECT_FALSE(MirelData::IsConfimedEmail());
}

TEST_F(RegistrationTest, TheResendCooldownDisablesTheButtonAndSurvivesLeavingTheScreen) {
    auto open = [&] {
        auto* w = WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "ResendRegisterWindow", true, false);
        Frames(1);
        return w ? w->GetComponent<ResendRegister>() : nullptr;
    };
    auto* resend = open();
    ASSERT_TRUE(resend);
    // No cooldown has been started yet, so the timer is hidden.
    EXPECT_FALSE(resend->timer->gameObject()->activeSelf());
    ASSERT_TRUE(Press("Reenviar e-mail"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(ResendRegister::kDateStartTime)); // stored when it starts
    ASSERT_TRUE(WindowManager::currentWindow());
    // Pressing resend also brings the player back to the form, so the cooldown has to go on
    // without its window.
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "RegisterUserForm");
    RunFor(20);
    WindowManager::CloseWindow();
    RunFor(1);

    resend = open();
    ASSERT_TRUE(resend);
    EXPECT_FALSE(resend->resendButton->interactable);
    EXPECT_TRUE(Shows("[Reenviar e-mail] (disabled)"));
    EXPECT_TRUE(resend->timer->gameObject()->activeSelf());
    // About 21 s have passed since the press, 20 and then 1. Despite its name the value follows
    // that elapsed time and not what is left, for the button is still disabled 30 s later.
    EXPECT_NEAR(resend->timer->currentTimeRemaining(), 21, 1.5);
    RunFor(30);
    EXPECT_FALSE(resend->resendButton->interactable);
    // Brings the total to about 63 s. The button was still disabled at about 51 s, so the cooldown
    // ends between the two, and its stored start time is removed with it.
    RunFor(12);
    EXPECT_TRUE(resend->resendButton->interactable);
    EXPECT_FALSE(resend->timer->gameObject()->activeSelf());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(ResendRegister::kDateStartTime));
}

TEST_F(RegistrationTest, TheGateSendsUnregisteredDevicesToTheWarning) {
    auto* gate = engine::GameObject::Create("Gate")->AddComponent<RegistrationVerification>();
    gate->nextModal = "ProductsWindow";
    gate->EventForButton();
    Frames(1);
    ASSERT_TRUE(WindowManager::currentWindow());
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "WarningRegisterModal");
    ASSERT_TRUE(Press("Cadastrar"));
    Frames(1);
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "RegisterUserForm");
    WindowManager::CloseWindow();
    RunFor(1);
    MirelData::IsRegister(true);
    gate->EventForButton();
    // A registered device goes straight to the window named in nextModal, with no frame needed in
    // between.
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "ProductsWindow");
}

// The whole path across restarts of the app: registered, filled again, the cooldown resumed, and
// hidden once confirmed.
TEST_F(RegistrationTest, RegistrationAndItsCooldownSurviveRestarts) {
    Reply(kRegister, R"({"success":true})");
    Reply(kConfirm, R"({"success":false,"data":""})");
    ASSERT_TRUE(OpenForm());
    FillForm();
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(Press("Confirmar"));
    ASSERT_TRUE(RunUntil([] { return MirelData::IsRegister(); }));

    // What the app stored and the backend's replies both survive this, so the form can be refilled
    // and the confirmation asked for again.
    RestartApp();
    auto* form = OpenForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Field(0)->text(), "Ana Souza");
    EXPECT_EQ(form->Field(3)->text(), "15/04/1990");
    WindowManager::CloseWindow();
    RunFor(1);
    auto* button = NewButton();
    button->RegisterButtonEvent();
    ASSERT_TRUE(RunUntil([] { return Shows("[Reenviar e-mail]"); }));
    RunFor(1);
    ASSERT_TRUE(Press("Reenviar e-mail"));
    RunFor(25);

    RestartApp();
    NewButton()->RegisterButtonEvent();
    ASSERT_TRUE(RunUntil([] { return Shows("[Reenviar e-mail] (disabled)"); }));
    // At least 55 s after the press, 25 before the restart and 30 after it, the cooldown still
    // holds. Ten more seconds end it, so the restart neither reset nor cancelled it.
    RunFor(30);
    EXPECT_TRUE(Shows("[Reenviar e-mail] (disabled)"));
    RunFor(10);
    EXPECT_FALSE(Shows("[Reenviar e-mail] (disabled)"));

    // The reply changes before the restart, so the first button of the new run already learns of
    // the confirmation.
    Reply(kConfirm, R"({"success":true,"data":"ana@exemplo.com"})");
    RestartApp();
    engine::Ref<engine::GameObject> hidden(NewButton()->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !hidden->activeSelf(); }));
    EXPECT_TRUE(MirelData::IsConfimedEmail());
}

} // namespace
