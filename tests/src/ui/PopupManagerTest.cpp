/*
 * Checks popups from the call that opens them to what the player sees: contents, button actions,
 * delayed closing, and their place among windows, loading screen and fade cover. Tests open a
 * popup through PopupManager or a helper built on it, then read currentPopupOpen or the text
 * ScreenDump renders, and press buttons found by label. An instance is kept under its popup name
 * and refilled, so a later call in the same test meets what an earlier one left. Closing takes
 * engine time, hence the runs before a popup is checked as closed.
 */
#include "src/ui/PopupManager.h"

#include "engine/ui/ScreenDump.h"
#include "src/ui/Fader.h"
#include "src/ui/FaderMode_1.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/ShowPopup.h"
#include "src/ui/WindowManager.h"
#include "tests/src/ui/UiFixture.h"

namespace {

using namespace Kovalto::Manager::Popup;
using mirel::test::UiTest;

class PopupManagerTest : public UiTest {
protected:
    // Needs a current popup: the pointer is used without a null check.
    static engine::Button* CloseButton() { return PopupManager::currentPopupOpen()->closeButton.get(); }
    // False both when there is no current popup and when the current one is not open.
    static bool Open() {
        return PopupManager::currentPopupOpen() && PopupManager::currentPopupOpen()->isOpen();
    }
};

TEST_F(PopupManagerTest, ShowFillsHeaderMessageAndButtonsAndReplacesThemNextTime) {
    std::vector<std::string> pressed;
    PopupManager::Show(PopupStyle("Mensagem", "Título",
                                  {ButtonStyle("Sim", [&] { pressed.push_back("Sim"); }),
                                   ButtonStyle("Não", [&] { pressed.push_back("Não"); })}));
    // The header comes before the message, the style's buttons keep their order, and the popup's
    // own close button [X] comes last.
    EXPECT_EQ(engine::ScreenDump::Render(), "== CanvasPopup ==\n"
                                            "  window Popup\n"
                                            "  Título\n"
                                            "  Mensagem\n"
                                            "  [Sim]\n"
                                            "  [Não]\n"
                                            "  [X]\n");
    // Pressing the second button shows that each one runs its own action: only "Não" is recorded.
    ASSERT_TRUE(engine::ScreenDump::FindButtons("Não").front()->Press());
    EXPECT_EQ(pressed, std::vector<std::string>{"Não"});

    // A button may have a null action. The second Show must drop "Sim" and "Não" rather than add
    // to them, leaving one button.
    PopupManager::Show(PopupStyle("Outra", "Outro", {ButtonStyle("OK", nullptr)}));
    EXPECT_TRUE(engine::ScreenDump::FindButtons("Sim").empty());
    EXPECT_EQ(PopupManager::currentPopupOpen()->buttons.size(), 1u);
    engine::Engine::RunFrames(1);
    EXPECT_EQ(PopupManager::dicPopup().size(), 1u); // one instance per popup name, reused
}

// The action given to ShowPopup takes the place of closing. Half a second after the press the
// popup is still open, and it takes an explicit Close to end it.
TEST_F(PopupManagerTest, ShowPopupWithAnActionMakesTheCloseButtonRunOnlyIt) {
    int runs = 0;
    PopupManager::ShowPopup(PopupStyle("m", "h", {}), [&] { ++runs; });
    CloseButton()->Press();
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Open()); // it stays until the action closes it
    PopupManager::Close();
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(PopupManager::currentPopupOpen(), nullptr);
    // The canvas heading must leave the dump too, not just the popup's lines.
    EXPECT_EQ(engine::ScreenDump::Render().find("CanvasPopup"), std::string::npos);
}

// In contrast to ShowPopup, actions given to Show add up on the reused popup: one press runs both,
// in the order they were given, and the popup closes as well.
TEST_F(PopupManagerTest, ShowWithActionsAccumulatesThemAndStillCloses) {
    std::vector<int> runs;
    PopupManager::Show(PopupStyle("m", "h", {}), [&] { runs.push_back(1); });
    PopupManager::Show(PopupStyle("m", "h", {}), [&] { runs.push_back(2); });
    // Kept from before the press, so the same instance can still be examined once it has closed.
    Popup* popup = PopupManager::currentPopupOpen();
    CloseButton()->Press();
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_TRUE(popup->IsAlive()); // hidden, never destroyed
}

TEST_F(PopupManagerTest, TheErrorPopupUsesTheDefaultPopupAndItsButtonCloses) {
    Kovalto::MirelGUIStyle::ShowPopupError("");
    ASSERT_TRUE(Open());
    // The error popup names no template of its own, so its instance is stored under "Popup".
    EXPECT_EQ(PopupManager::dicPopup().count("Popup"), 1u);
    Popup* popup = PopupManager::currentPopupOpen();
    EXPECT_EQ(popup->headerText->text, "Ops!");
    EXPECT_EQ(popup->menssageText->text,
              "Ocorreu um erro. Verifique sua conexão com a internet e tente novamente.");
    ASSERT_TRUE(engine::ScreenDump::FindButtons("OK").front()->Press());
    engine::Engine::RunFor(0.5);
    EXPECT_FALSE(popup->isOpen());
}

// The close is 0.1 s old when the popup is asked for again. The further 0.5 s would let a hide
// still pending from that close take effect, so being open at the end proves it was dropped.
TEST_F(PopupManagerTest, ReopeningDuringTheCloseDelayKeepsThePopupShown) {
    PopupManager::Show(PopupStyle("primeira", "h", {}));
    PopupManager::Close();
    engine::Engine::RunFor(0.1);
    Kovalto::MirelGUIStyle::ShowPopupError();
    engine::Engine::RunFor(0.5);
    EXPECT_TRUE(Open());
}

TEST_F(PopupManagerTest, TheAnonymousPromptOpensTheLoginWindowAndCloses) {
    // Without the login window there is nothing to connect with: only "Mais Tarde".
    Kovalto::MirelGUIStyle::ShowPopupAnonymous();
    ASSERT_EQ(engine::ScreenDump::FindButtons("Conectar-se").size(), 0u);
    ASSERT_EQ(engine::ScreenDump::FindButtons("Mais Tarde").size(), 1u);
    PopupManager::Close();
    // Lets the first prompt finish closing before the second one is built.
    RunFor(1);
    // Registering this template is what makes the second prompt offer a way to connect: the button
    // count goes from one to two.
    RegisterWindow("MenuPainelLogin");
    Kovalto::MirelGUIStyle::ShowPopupAnonymous();
    // A copy of the list, so it does not depend on what the popup does with its own list during
    // the press.
    auto buttons = PopupManager::currentPopupOpen()->buttons;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Label(), "Mais Tarde");
    EXPECT_EQ(PopupManager::currentPopupOpen()->headerText->text, "Atenção!");
    // No engine time runs after the press: the login window is current and the popup is no longer
    // current as soon as Press returns.
    ASSERT_TRUE(buttons[1]->Press());
    ASSERT_NE(Kovalto::Manager::WindowManager::currentWindow(), nullptr);
    EXPECT_EQ(Kovalto::Manager::WindowManager::currentWindow()->NameWindow(), "MenuPainelLogin");
    EXPECT_EQ(PopupManager::currentPopupOpen(), nullptr);
}

// The second argument names the popup template. An unknown name gives null and an error containing
// that name, and leaves no popup current.
TEST_F(PopupManagerTest, AMissingPopupTemplateFailsWithAnError) {
    EXPECT_EQ(PopupManager::Show(PopupStyle("m", "h", {}), "Inexistente"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Inexistente"));
    EXPECT_EQ(PopupManager::currentPopupOpen(), nullptr);
}

TEST_F(PopupManagerTest, TheDumpReadsCoverLoadingPopupWindowsThenTheScene) {
    engine::GameObject::Create("Level")->AddComponent<engine::Text>("Nível 3");
    Kovalto::Manager::WindowManager::SetWindow(Api(), "A", false, false);
    engine::GameObject::Create("Pop")->AddComponent<Kovalto::ShowPopup>()->ShowPopupComplete();
    Kovalto::Loading::ShowLoading();
    Kovalto::Loading::SetLoadingText("Realizando seu cadastro...");
    Kovalto::Fade::Fader::FadeIn(1.0f);
    // Stops part of the way through the fade, while the cover is still on screen.
    engine::Engine::RunFor(0.25);
    std::string dump = engine::ScreenDump::Render();
    // Listed from the topmost layer down; "Cadastro", "alsdlasd" and "[OK]" belong to the popup
    // ShowPopupComplete opens.
    std::vector<std::string> inOrder = {"fade cover", "Realizando seu cadastro...",
                                        "Cadastro",   "alsdlasd",
                                        "[OK]",       "window A",
                                        "Janela A",   "[Fechar]",
                                        "Nível 3"};
    // Each search starts where the last match ended, so a piece that is present but out of order
    // fails the test.
    size_t at = 0;
    for (const auto& piece : inOrder) {
        size_t found = dump.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in\n" << dump;
        at = found + piece.size();
    }
}

// Adds one layer at a time and checks that FindButtons loses what lies below it.
// FindCoveredButtons still finds such a button, which shows it is covered and not gone.
TEST_F(PopupManagerTest, OnlyButtonsNoOverlayCoversCanBeFound) {
    using engine::ScreenDump;
    engine::GameObject::Create("Home")->AddComponent<engine::Button>();
    Kovalto::Manager::WindowManager::SetWindow(Api(), "A", false, false);
    EXPECT_TRUE(ScreenDump::FindButtons("Home").empty()); // behind the window's backdrop
    EXPECT_EQ(ScreenDump::FindButtons("Fechar").size(), 1u);

    engine::GameObject::Create("Pop")->AddComponent<Kovalto::ShowPopup>()->ShowPopupComplete();
    EXPECT_TRUE(ScreenDump::FindButtons("Fechar").empty()); // behind the popup's backdrop
    EXPECT_EQ(ScreenDump::FindCoveredButtons("Fechar").size(), 1u);
    EXPECT_EQ(ScreenDump::FindButtons("OK").size(), 1u);

    Kovalto::Loading::ShowLoading();
    EXPECT_TRUE(ScreenDump::FindButtons("OK").empty());
    // Closing the loading screen uncovers the popup at once; no frame has to run.
    Kovalto::Loading::CloseLoading();
    EXPECT_EQ(ScreenDump::FindButtons("OK").size(), 1u);

    Kovalto::Fade::Fader::FadeIn(1.0f);
    // 0.2 s falls inside the fade and the later 0.5 s brings it to its end, so both states of the
    // cover are tested.
    engine::Engine::RunFor(0.2);
    EXPECT_TRUE(ScreenDump::FindButtons("OK").empty()); // a fading cover takes the touches
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(ScreenDump::FindButtons("OK").size(), 1u); // the cover lets them through once opaque
}

} // namespace
