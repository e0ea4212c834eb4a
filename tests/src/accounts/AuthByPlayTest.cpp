// The Play button on the embedded services: anonymous sign-in, the one-time notice, failures, logout.
#include "src/accounts/AuthByPlay.h"
#include "content/templates/Templates.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/ui/ScreenDump.h"
#include "engine/ui/Text.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/DB_Controller.h"
#include "src/database/PublicAddress.h"
#include "src/database/User.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"
#include "tests/support/CloudTest.h"

using Kovalto::Accounts::AuthByPlay;
using Kovalto::DataBase::User;
using Kovalto::Manager::Popup::PopupManager;

namespace {

// Gives each test a started database layer and one Play button. The button's event does nothing
// but count into `plays`, so a test can tell being signed in apart from being let through to the
// game.
class AuthByPlayTest : public mirel::test::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        engine::Application::deviceUniqueIdentifier = "phone-A";
        Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"main", [] {}}});
        Kovalto::Content::RegisterTemplates();
        // Initialisation is a coroutine, so the engine has to run until it ends before a button
        // can use the database. If it times out, the fatal assertion in SetUp keeps the test body
        // from running with a null button.
        auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
            Kovalto::DataBase::DB_Controller::Inicialize());
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, timeout));
        auto* object = engine::GameObject::Create("Play");
        label = engine::GameObject::Create("Label", object)->AddComponent<engine::Text>();
        button = object->AddComponent<AuthByPlay>();
        button->text = label;
        button->popupMessage = Kovalto::LocalizeLanguage::StringID(Kovalto::Tag::LocalizeTag("API"), 0);
        button->playButtonEvent.AddListener([this] { ++plays; });
        // The frame runs only after label, message and listener are in place, so nothing the
        // component does in that frame finds them unset.
        Frames(1);
    }
    // Returns null both when there is no current popup and when the current one is no longer open,
    // so a closed popup that is still referenced counts as gone.
    static Kovalto::Manager::Popup::Popup* OpenPopup() {
        auto* popup = PopupManager::currentPopupOpen();
        return popup && popup->isOpen() ? popup : nullptr;
    }

    AuthByPlay* button = nullptr;
    engine::Text* label = nullptr;
    int plays = 0;
};

} // namespace

TEST_F(AuthByPlayTest, ANewcomerIsSignedInAnonymouslyAndToldOnceBeforePlaying) {
    ASSERT_FALSE(User::isLogin());
    button->PlayButtonEvent();
    // Signing in takes several engine steps, and the notice is the last visible sign of it: once
    // the popup is open, the login state can be checked without another wait.
    ASSERT_TRUE(engine::Engine::RunUntil([] { return OpenPopup() != nullptr; }, timeout));
    EXPECT_TRUE(User::isLoginAnonymous());
    // The play event is held back until the notice is answered; being signed in is not enough to
    // raise it.
    EXPECT_EQ(plays, 0);
    auto* popup = OpenPopup();
    EXPECT_EQ(popup->headerText->text, "Login");
    // No sign-in window in this build: nothing offers to open it.
    EXPECT_TRUE(engine::ScreenDump::FindButtons("Cadastrar").empty());
    // Covered buttons are searched as well, so a button that exists but lies under something else
    // would also fail the test.
    EXPECT_TRUE(engine::ScreenDump::FindCoveredButtons("Cadastrar").empty());
    auto continuar = engine::ScreenDump::FindButtons("Continuar");
    ASSERT_EQ(continuar.size(), 1u);
    continuar.front()->Press();
    // No frame runs between the press and this check: the play event has to be raised within the
    // press itself, taking `plays` from 0 to 1.
    EXPECT_EQ(plays, 1);
    RunFor(1);
    EXPECT_FALSE(OpenPopup());

    // Signed in and already told: Play goes straight on.
    button->PlayButtonEvent();
    // The second press needs no wait either, since there is no sign-in to run; the count goes from
    // 1 to 2 inside the call.
    EXPECT_EQ(plays, 2);
    // The extra second gives a popup that opens late the time to appear before its absence is
    // checked.
    RunFor(1);
    EXPECT_FALSE(OpenPopup());
}

TEST_F(AuthByPlayTest, RegisterIsOfferedOnceTheSignInWindowExistsAndOpensIt) {
    // The template has to be registered before Play is pressed, because the notice chooses its
    // buttons according to the windows that exist. A bare root with a Window component is enough
    // for the window manager to open it.
    Kovalto::UI::WindowTemplates::Register("MenuPainelLogin", [](engine::GameObject* parent) {
        auto* root = engine::GameObject::Create("MenuPainelLogin", parent);
        root->AddComponent<Kovalto::Manager::Window>();
        return root;
    });
    button->PlayButtonEvent();
    ASSERT_TRUE(engine::Engine::RunUntil([] { return OpenPopup() != nullptr; }, timeout));
    auto cadastrar = engine::ScreenDump::FindButtons("Cadastrar");
    ASSERT_EQ(cadastrar.size(), 1u);
    cadastrar.front()->Press();
    RunFor(1);
    ASSERT_TRUE(Kovalto::Manager::WindowManager::currentWindow());
    EXPECT_EQ(Kovalto::Manager::WindowManager::currentWindow()->NameWindow(), "MenuPainelLogin");
    EXPECT_FALSE(OpenPopup());
    // Choosing to register leaves the notice without raising the play event.
    EXPECT_EQ(plays, 0);
}

TEST_F(AuthByPlayTest, AFailedSignInIsLoggedAndShowsTheErrorPopupWithoutPlaying) {
    // SetUp has already finished its own cloud work, so the failure armed here falls on the
    // sign-in that the press starts.
    cloud().FailNextOperation("Sem rede.");
    button->PlayButtonEvent();
    ASSERT_TRUE(engine::Engine::RunUntil([] { return OpenPopup() != nullptr; }, timeout));
    EXPECT_FALSE(User::isLogin());
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(OpenPopup()->headerText->text, "Ops!");
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    // The "already told" flag must stay unset after a failure, or the player would miss the notice
    // on the first sign-in that works.
    EXPECT_FALSE(Kovalto::Core::Extensions::PlayerPrefsExtensions::GetBool(AuthByPlay::kShowedMessageAnonymous, false));
}

TEST_F(AuthByPlayTest, LogoutSignsOutAndReturnsToTheFirstScene) {
    button->PlayButtonEvent();
    // Waits for the login itself and not for the popup, because logout needs only a signed-in
    // user.
    ASSERT_TRUE(engine::Engine::RunUntil([] { return User::isLogin(); }, timeout));
    engine::SceneManager::LoadScene(1);
    Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 1);
    // The button lives in scene 1 now; one made there logs out.
    auto* again = engine::GameObject::Create("Play")->AddComponent<AuthByPlay>();
    again->Logout();
    // The sign-out is visible as soon as Logout returns, while the change back to scene 0 is
    // checked after a frame.
    EXPECT_FALSE(User::isLogin());
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 0);
}
