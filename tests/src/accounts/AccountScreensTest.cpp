// The sign-in menu's windows, the prompt for features reserved to registered players and the
// register reminder, on the embedded services with the shipped templates.
#include "content/templates/AccountWindows.h"
#include "content/templates/Templates.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScreenDump.h"
#include "src/accounts/AlertRegister.h"
#include "src/accounts/LoginManager.h"
#include "src/accounts/RequestRegisterToAcessWindow.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/DB_Controller.h"
#include "src/database/PublicAddress.h"
#include "src/database/User.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"
#include "tests/support/CloudTest.h"

#include <chrono>
#include <optional>

namespace {

using Kovalto::Accounts::AlertRegister;
using Kovalto::Accounts::LoginManager;
using Kovalto::DataBase::DB_Controller;
using Kovalto::DataBase::User;
using Kovalto::Manager::WindowManager;
using Kovalto::Manager::Popup::PopupManager;

// Drives the account screens on the embedded services: the reminder to register, the prompt before
// a reserved feature, and the sign-in menu. SetUp registers the templates and waits for the
// database, and each test signs in only if its case calls for it. Two clocks matter: RunFor
// advances the engine for delays and animations, while MoveClock shifts the wall clock that the
// reminder's interval is measured with. StartHome stands for each new visit to the home screen.
class AccountScreensTest : public mirel::test::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        engine::Application::deviceUniqueIdentifier = "phone-A";
        // A fixed answer in place of a real lookup, so the tests don't depend on a network.
        Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        // Both scenes are known by name but build nothing, so a test has only the objects it
        // creates or opens itself.
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"main", [] {}}});
        Kovalto::Content::RegisterTemplates();
        Kovalto::Content::RegisterAccountWindows();
        // The start-up is a coroutine and needs the engine to run. It must be done before a test
        // uses dbSchema.
        auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(DB_Controller::Inicialize());
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, timeout));
    }
    static Kovalto::Manager::Popup::Popup* OpenPopup() {
        auto* popup = PopupManager::currentPopupOpen();
        // A popup can still be the current one after it has closed; that counts as none here.
        return popup && popup->isOpen() ? popup : nullptr;
    }
    void SignInAnonymously() {
        // Empty until the callback has run, so a sign-in that never answers is told apart from one
        // that failed.
        std::optional<bool> ok;
        DB_Controller::dbSchema->LoginAnonymous([&](const auto& r) { ok = r.isSuccess; });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return ok.has_value(); }, timeout));
        ASSERT_TRUE(*ok);
    }
    // A home screen starting: a fresh reminder component.
    void StartHome() {
        // The old component goes first, so that two reminders never compete.
        if (home) engine::Destroy(home);
        home = engine::GameObject::Create("AlertRegister");
        // The interval is in minutes, as the tests show: nothing at 59 and a popup at 61.
        home->AddComponent<AlertRegister>()->timeToActiveAlertRegister = 60;
        // Half a second more than the reminder's own delay, so on return it has had its chance to
        // show.
        RunFor(AlertRegister::kDelaySeconds + 0.5);
    }
    static bool ReminderShown() {
        auto* popup = OpenPopup();
        // Goes by the title, as other popups use the same template system: the one for reserved
        // features is titled "Atenção!".
        return popup && popup->headerText->text == "Alerta!";
    }
    void Dismiss() {
        auto ok = engine::ScreenDump::FindButtons("OK");
        ASSERT_EQ(ok.size(), 1u);
        ok.front()->Press();
        // Gives the popup time to close, since the next check goes by what is open.
        RunFor(1);
    }
    static void MoveClock(std::chrono::minutes by) {
        // Counts from the present wall clock, so calls add up: 59 minutes and then 2 make 61.
        engine::WallClock::SetNow(
            std::chrono::time_point_cast<std::chrono::milliseconds>(engine::WallClock::NowUtc() + by));
    }

    engine::GameObject* home = nullptr;
};

TEST_F(AccountScreensTest, TheReminderSkipsTheFirstRunThenShowsOncePerInterval) {
    SignInAnonymously();
    StartHome();
    EXPECT_FALSE(ReminderShown());
    // The first run shows nothing but leaves this mark, and the interval is counted from then.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AlertRegister::kFirstGamePlayAlert, 0), 1);

    MoveClock(std::chrono::minutes(59));
    StartHome();
    EXPECT_FALSE(ReminderShown());
    MoveClock(std::chrono::minutes(2));
    StartHome();
    ASSERT_TRUE(ReminderShown());
    EXPECT_EQ(OpenPopup()->menssageText->text,
              "Você pode ganhar +35 pontos agora mesmo, apenas fazendo seu primeiro login!");
    Dismiss();
    StartHome();
    EXPECT_FALSE(ReminderShown());
    // The interval starts again when the reminder is shown and not at the first run, so a further
    // 61 minutes are needed.
    MoveClock(std::chrono::minutes(61));
    StartHome();
    EXPECT_TRUE(ReminderShown());
}

TEST_F(AccountScreensTest, TheReminderIsForAnonymousPlayersAndWaitsForAFreeScreen) {
    StartHome(); // the first run
    // Twice the interval, so time can't be what holds the reminder back in the checks below.
    MoveClock(std::chrono::minutes(120));
    StartHome(); // nobody signed in
    EXPECT_FALSE(ReminderShown());

    SignInAnonymously();
    WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), Kovalto::Content::kMenuPainelLogin, true, false);
    StartHome();
    EXPECT_FALSE(ReminderShown()); // not over another window...
    WindowManager::CloseWindow();
    RunFor(1);
    // StartHome is not called again: the same component has to notice that the window is gone.
    EXPECT_TRUE(ReminderShown()); // ...but once it has gone
}

TEST_F(AccountScreensTest, AnUnreadableReminderDateStartsTheIntervalAgain) {
    SignInAnonymously();
    StartHome(); // the first run
    // Replaces the date kept by the first run. With a good date the reminder would be due after
    // 120 minutes; with this one the visit only stores a new start, and the reminder comes 61
    // minutes after that.
    engine::PlayerPrefs::SetString(AlertRegister::kDateAlertRegister, "not a date");
    MoveClock(std::chrono::minutes(120));
    StartHome();
    EXPECT_FALSE(ReminderShown());
    MoveClock(std::chrono::minutes(61));
    StartHome();
    EXPECT_TRUE(ReminderShown());
}

TEST_F(AccountScreensTest, AReservedFeatureOffersTheSignInMenu) {
    auto* gate = engine::GameObject::Create("Gate")->AddComponent<Kovalto::Accounts::RequestRegisterToAcessWindow>();
    // Nobody has signed in here, and that must be treated like an anonymous player.
    gate->IsAnonymousEvent();
    RunFor(1);
    ASSERT_TRUE(OpenPopup());
    EXPECT_EQ(OpenPopup()->headerText->text, "Atenção!");
    EXPECT_EQ(OpenPopup()->menssageText->text, "Essa funcionalidade estará disponível apenas após seu cadastro ou "
                                               "login.\n\nDeseja se conectar agora?");
    auto later = engine::ScreenDump::FindButtons("Mais Tarde");
    ASSERT_EQ(later.size(), 1u);
    later.front()->Press();
    RunFor(1);
    EXPECT_FALSE(OpenPopup());
    // Putting it off closes the popup and must not open the menu.
    EXPECT_FALSE(WindowManager::currentWindow());

    // The same gate must ask again after a refusal; nothing remembers the first answer.
    gate->IsAnonymousEvent();
    RunFor(1);
    auto connect = engine::ScreenDump::FindButtons("Conectar-se");
    ASSERT_EQ(connect.size(), 1u);
    connect.front()->Press();
    RunFor(1);
    ASSERT_TRUE(WindowManager::currentWindow());
    // Accepting leads to the same window that the menu test opens directly.
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), Kovalto::Content::kMenuPainelLogin);
}

TEST_F(AccountScreensTest, TheMenuSwitchesWindowsThroughTheAnimator) {
    SignInAnonymously();
    auto* window =
        WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), Kovalto::Content::kMenuPainelLogin, true, false);
    RunFor(1);
    ASSERT_TRUE(window);
    auto* menu = window->gameObject()->GetComponent<LoginManager>();
    ASSERT_TRUE(menu);
    // Anonymous: the login panel, not the welcome.
    EXPECT_FALSE(menu->userStatusPainel->activeSelf());
    EXPECT_TRUE(menu->loginPainel->activeSelf());
    // 1 stands for the login window and 0 for the register window, as the steps below show.
    EXPECT_EQ(menu->idWindow, 1);

    auto create = engine::ScreenDump::FindButtons("Criar conta");
    ASSERT_EQ(create.size(), 1u);
    create.front()->Press();
    // No frame is run after the press: the id, the animator's values and the visible window all
    // change within the call.
    EXPECT_EQ(menu->idWindow, 0);
    EXPECT_EQ(menu->animator->GetInteger("window"), 1);
    EXPECT_TRUE(menu->animator->GetBool("isWindow"));
    EXPECT_TRUE(menu->registerWindow->activeSelf());
    EXPECT_FALSE(menu->loginWindow->activeSelf());

    menu->CloseMenuPainel();
    // Closing from the register window keeps "window" at 1 and clears only isWindow, which is what
    // tells opening from closing.
    EXPECT_EQ(menu->animator->GetInteger("window"), 1);
    EXPECT_FALSE(menu->animator->GetBool("isWindow"));
    menu->Login();
    // The login window works the same way with its own pair of values: -1 when it opens and 0 when
    // it closes.
    EXPECT_EQ(menu->animator->GetInteger("window"), -1);
    EXPECT_EQ(menu->idWindow, 1);
    menu->CloseMenuPainel();
    EXPECT_EQ(menu->animator->GetInteger("window"), 0);
    // Any other window id leaves the animator alone.
    menu->idWindow = 2;
    // 7 is a value the menu doesn't set in any step above, so finding it unchanged proves that
    // nothing was written.
    menu->animator->SetInteger("window", 7);
    menu->CloseMenuPainel();
    EXPECT_EQ(menu->animator->GetInteger("window"), 7);
}

} // namespace
