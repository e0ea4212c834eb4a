/*
 * Checks how windows open, stack, close and lead back to one another. The manager is used through
 * static calls and keeps a current window and a list of active ones, which most checks compare
 * after each step. Closing has two stages: the window leaves the active list at once, but its
 * object stays on screen until a 0.3 s delay has passed, so tests run the engine between steps.
 * Raw pointers serve for identity, while engine::Ref is used where the test must see that a window
 * was destroyed.
 */
#include "src/ui/WindowManager.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/ScreenDump.h"
#include "src/ui/Fader.h"
#include "src/ui/FaderMode_1.h"
#include "src/ui/IWindowReset.h"
#include "src/ui/WindowManagerSettings.h"
#include "tests/src/ui/UiFixture.h"

#include <stdexcept>

namespace {

using namespace Kovalto::Manager;
using mirel::test::UiTest;

class WindowManagerTest : public UiTest {
protected:
    // closeCurrent closes the other active windows as well, not just the current one. Without a
    // fade the window is open when this returns.
    static Window* Open(const std::string& name, bool closeCurrent, bool fade = false) {
        return WindowManager::SetWindow(Api(), name, closeCurrent, fade);
    }
    // Looks at the whole hierarchy, so a window under an inactive parent does not count as
    // showing.
    static bool Showing(Window* w) { return w && w->gameObject()->activeInHierarchy(); }
};

TEST_F(WindowManagerTest, ClosingCurrentOnOpenHidesTheOldWindowAfterItsDelay) {
    Window* a = Open("A", false);
    // Turns false once the window is destroyed; the raw pointer `a` would not tell and must not be
    // used after that.
    engine::Ref<Window> ra(a);
    Window* b = Open("B", true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->previousWindow.get(), a);
    EXPECT_EQ(WindowManager::currentWindow(), b);
    // A has already left the active list, although it is still visible below.
    EXPECT_EQ(WindowManager::activeWindows().size(), 1u);
    engine::Engine::RunFor(0.2);
    EXPECT_TRUE(Showing(ra.get())); // still inside its 0.3 s close delay
    // 0.2 + 0.15 = 0.35 s, just past the 0.3 s delay.
    engine::Engine::RunFor(0.15);
    EXPECT_FALSE(ra); // destroyed after closing
    WindowManager::CloseWindow();
    EXPECT_EQ(WindowManager::currentWindow(), nullptr); // A is no longer showing
}

TEST_F(WindowManagerTest, OpeningOverAWindowKeepsBothAndClosingReturnsToIt) {
    Window* a = Open("A", false);
    engine::Ref<Window> b(Open("B", false));
    EXPECT_EQ(WindowManager::activeWindows().size(), 2u);
    WindowManager::CloseWindow("B");
    // A becomes current as soon as B is told to close, before B's delay has run.
    EXPECT_EQ(WindowManager::currentWindow(), a);
    engine::Engine::RunFor(0.5);
    EXPECT_FALSE(b); // destroyed on close by default
    EXPECT_TRUE(Showing(a));
    EXPECT_EQ(a->gameObject()->parent(), WindowManager::canvasWindow());
    EXPECT_EQ(a->NameWindow(), "A");
}

TEST_F(WindowManagerTest, ClosingAWindowBehindTheCurrentOneKeepsItCurrent) {
    Open("A", false);
    Window* b = Open("B", false);
    // Closing by name reaches a window that is not current, and leaves B as it was.
    WindowManager::CloseWindow("A");
    EXPECT_EQ(WindowManager::currentWindow(), b);

    // A window still inside its close delay does not become current again.
    Window* c = Open("C", false);
    // "A" can be opened again although the earlier A is still inside its close delay, because that
    // one is no longer active.
    Window* d = Open("A", true); // starts closing B and C
    ASSERT_EQ(d->previousWindow.get(), c);
    // The previous window C still exists here but is closing, so the manager ends with no current
    // window instead of going back to it.
    WindowManager::CloseWindow(d);
    EXPECT_EQ(WindowManager::currentWindow(), nullptr);
}

TEST_F(WindowManagerTest, TheSameWindowTwiceAndUnknownNamesAreHandled) {
    ASSERT_NE(Open("A", false), nullptr);
    // Refused while "A" is active. Even with closeCurrent set, the A on screen is left open.
    EXPECT_EQ(Open("A", true), nullptr);
    EXPECT_EQ(WindowManager::activeWindows().size(), 1u);
    WindowManager::CloseWindow("Z");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Window Not Exists!"));
    // The two failures differ: a name missing from the tag's list throws, while a tag with no
    // settings gives null.
    EXPECT_THROW(Open("NotListed", false), std::runtime_error);
    EXPECT_EQ(WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("Nenhuma"), "A", false, false), nullptr);
    // Six names are listed in the fixture, and "A" is the first of them.
    EXPECT_EQ(WindowManagerSettings::WindowsCount(Api()), 6);
    EXPECT_EQ(WindowManagerSettings::GetWindowIndexOf(Api(), WindowManager::currentWindow()), 0);
}

TEST_F(WindowManagerTest, TheCloseButtonClosesItsWindowAndABackdropSitsBehindIt) {
    engine::Ref<Window> a(Open("A", false));
    engine::GameObject* backdrop = a->backFade->gameObject();
    EXPECT_EQ(backdrop->name, "Fader_A");
    // Exactly one place before the window among its siblings, so the backdrop is drawn right
    // behind it.
    EXPECT_EQ(backdrop->GetSiblingIndex() + 1, a->gameObject()->GetSiblingIndex());
    // Gives the backdrop time to fade in to its final alpha of 0.5.
    engine::Engine::RunFor(0.6);
    EXPECT_FLOAT_EQ(a->backFade->color.a, 0.5f);
    auto buttons = engine::ScreenDump::FindButtons("Fechar");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(buttons[0]->Press());
    engine::Engine::RunFor(0.4);
    EXPECT_FALSE(a);
    EXPECT_EQ(engine::ScreenDump::Render().find("Janela A"), std::string::npos);
    // The backdrop must go along with the window, or the canvas would still have a child.
    EXPECT_EQ(engine::FindGameObject("CanvasWindow")->childCount(), 0u);
}

TEST_F(WindowManagerTest, AppearOnceWindowsStayHiddenOnceComplete) {
    int after = 0;
    // `after` is captured by reference, as the listener runs while the window is opened later in
    // the test.
    RegisterWindow("Once", [&](Window& w) {
        w.appearOnce = true;
        w.appearOncePrefsKey = "tour_done";
        w.OnAfterAppearOnceWindow.AddListener([&] { ++after; });
    });
    Window* a = Open("A", false);
    Window* first = Open("Once", false);
    ASSERT_TRUE(Showing(first));
    // Being shown is not enough: the window counts as complete only after CompleteAppearOnce.
    EXPECT_FALSE(WindowManager::IsCompleteApearceOnceWindow(Api(), "Once"));
    first->CompleteAppearOnce();
    WindowManager::CloseWindow(first);
    EXPECT_EQ(WindowManager::currentWindow(), a);
    EXPECT_TRUE(WindowManager::IsCompleteApearceOnceWindow(Api(), "Once"));

    // The caller still gets a window, but a hidden one: the "after" event fires in place of
    // showing it, and A stays current and the only active window.
    Window* again = Open("Once", false);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Showing(again));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(WindowManager::currentWindow(), a);
    EXPECT_EQ(WindowManager::activeWindows().size(), 1u);
}

// With a fade the new window is current at once but stays inactive until the cover is opaque, so
// the change from A to B happens out of sight.
TEST_F(WindowManagerTest, AFadedOpenShowsTheWindowUnderTheOpaqueCover) {
    Window* a = Open("A", false);
    Window* b = Open("B", true, true);
    ASSERT_NE(b, nullptr); // returned at once
    EXPECT_FALSE(Showing(b));
    EXPECT_EQ(WindowManager::currentWindow(), b);
    auto* cover = static_cast<Kovalto::Fade::FaderMode_1&>(Kovalto::Fade::Fader::fader()).image();
    // -1 is no possible alpha, so a listener that never ran cannot pass for an opaque cover.
    float alphaWhenShown = -1;
    // Reads the alpha at the moment the window becomes active; after the wait it could already
    // have changed.
    b->OnActiveWindow.AddListener([&] { alphaWhenShown = cover->color.a; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Showing(b); }, 1));
    EXPECT_EQ(alphaWhenShown, 1.f);
    EXPECT_TRUE(a->isClosing());
    EXPECT_TRUE(b->isFadeTransitionOnActive);
    engine::Engine::RunFor(0.3);
    EXPECT_EQ(cover->color.a, 0.f);
}

TEST_F(WindowManagerTest, BackOpensANewInstanceOfTheWindowItCameFromWhileThatStillExists) {
    // C is only hidden on close, so B's link to the window it came from still points to a live
    // object.
    RegisterWindow("C", [](Window& w) { w.destroyOnClose = false; });
    engine::Ref<Window> c(Open("C", false));
    Window* b = Open("B", true);
    engine::Engine::RunFor(0.4);
    ASSERT_TRUE(c); // hidden, kept
    // Back does not reveal the hidden C: it opens a second instance with the same name.
    b->Back();
    Window* back = WindowManager::currentWindow();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, c.get());
    EXPECT_EQ(back->NameWindow(), "C");
    EXPECT_TRUE(Showing(back));
    // The copy's close button was wired once, by the copy itself.
    engine::Engine::RunFor(0.4);
    ASSERT_TRUE(engine::ScreenDump::FindButtons("Fechar").front()->Press());
    EXPECT_FALSE(log.Contains("Window Not Exists!"));

    engine::Ref<Window> a(Open("A", false));
    Window* b2 = Open("B", true);
    engine::Engine::RunFor(0.4);
    EXPECT_FALSE(a);
    // A is destroyed on close by default, so Back finds no target and B stays current.
    b2->Back(); // A was destroyed: nothing to return to
    EXPECT_EQ(WindowManager::currentWindow(), b2);
}

TEST_F(WindowManagerTest, EscapeFollowsItsKind) {
    RegisterWindow("B", [](Window& w) {
        w.typeEscape = Window::TypeEscape::CLOSE;
        auto* escape = engine::GameObject::Create("Escape", w.gameObject());
        w.escapeButton = escape->AddComponent<engine::Button>();
        engine::GameObject::Create("Text", escape)->AddComponent<engine::Text>("Voltar");
    });
    RegisterWindow("C", [](Window& w) { w.destroyOnClose = false; });
    Window* b = Open("B", false);
    int closes = 0;
    // Counts closings, to show that the escape button goes through the normal close and does so
    // once.
    b->OnCloseWindow.AddListener([&] { ++closes; });
    ASSERT_TRUE(engine::ScreenDump::FindButtons("Voltar").front()->Press()); // escape presses close
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(WindowManager::currentWindow(), nullptr);

    Window* c = Open("C", false);
    Window* b2 = Open("B", true);
    engine::Engine::RunFor(0.4);
    // Changed on the open window: the kind is read when Escape is called, not fixed when the
    // template is built.
    b2->typeEscape = Window::TypeEscape::BACK;
    b2->Escape();
    ASSERT_NE(WindowManager::currentWindow(), nullptr);
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "C");
    EXPECT_NE(WindowManager::currentWindow(), c);
}

TEST_F(WindowManagerTest, ADelayedOpenWaitsItsTime) {
    Open("A", false);
    // The float as third argument picks the delayed overload. After 0.4 s A is still current; at
    // 0.6 s the 0.5 s wait is over.
    WindowManager::SetWindow(Api(), "B", 0.5f);
    engine::Engine::RunFor(0.4);
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "A");
    engine::Engine::RunFor(0.2);
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "B");
}

// A minimal resettable part that counts how often the window's Reset reaches it.
class Counter : public engine::ComponentOf<Counter>, public IWindowReset {
public:
    int resets = 0;
    void ResetWindow() override { ++resets; }
};

TEST_F(WindowManagerTest, BackPrefersTheParentWindowAndClosingAllKeepsTheCurrentPointer) {
    engine::Ref<Window> a(Open("A", false));
    Open("B", false);
    Window* c = Open("C", false);
    // C was opened over B, so going back would lead there; the parent set here takes precedence.
    c->paternWindow = engine::Ref<Window>(a.get());
    WindowManager::BackWindow(false); // C came from B, but its parent is A
    ASSERT_NE(WindowManager::currentWindow(), nullptr);
    EXPECT_EQ(WindowManager::currentWindow()->NameWindow(), "A");
    // As with Back, "A" returns as a new instance, while the old one closes along with B and C.
    EXPECT_NE(WindowManager::currentWindow(), a.get());
    engine::Engine::RunFor(0.4);
    EXPECT_FALSE(a); // closed with the others

    Window* current = WindowManager::currentWindow();
    // Empties the active list but leaves the current pointer in place, so code must not take a
    // current window as proof that one is active.
    WindowManager::CloseActiveWindows();
    EXPECT_TRUE(WindowManager::activeWindows().empty());
    EXPECT_EQ(WindowManager::currentWindow(), current);

    // Placed on a child object, so the count also shows that Reset reaches below the window's own
    // object. No engine time has run since the close, so the window still exists.
    auto* counter = engine::GameObject::Create("Part", current->gameObject())->AddComponent<Counter>();
    current->Reset();
    EXPECT_EQ(counter->resets, 1);
}

} // namespace
