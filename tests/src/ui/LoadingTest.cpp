/*
 * Checks the two kinds of loading overlay: one over the full screen with an optional message, and
 * one that stands in for a single panel. The full-screen kind is read through the screen dump, the
 * panel kind through Loading's static list and the object tree. Showing or closing the same panel
 * twice must only log a warning.
 */
#include "src/ui/Loading.h"
#include "engine/ui/ScreenDump.h"
#include "tests/src/ui/UiFixture.h"

namespace {

using Kovalto::Loading;
using mirel::test::UiTest;

class LoadingTest : public UiTest {};

TEST_F(LoadingTest, TheFullScreenOverlayShowsTheLoadingMessage) {
    Loading::ShowLoading();
    engine::Engine::RunFrames(1);
    // A loading tip from the game settings reads under the overlay.
    std::string shown = engine::ScreenDump::Render();
    // rfind with position 0 works as a "starts with" test. Only the beginning is compared because
    // the tip after "Dica: " is not fixed.
    EXPECT_EQ(shown.rfind("== CanvasLoading ==\n  loading overlay\n  Dica: ", 0), 0u) << shown;
    Loading::SetLoadingText("Realizando Login...");
    shown = engine::ScreenDump::Render();
    EXPECT_EQ(shown.rfind("== CanvasLoading ==\n  loading overlay\n  Realizando Login...\n  Dica: ", 0), 0u)
        << shown;
    Loading::CloseLoading();
    EXPECT_FALSE(Loading::isShowing());
    Loading::ShowLoading(); // a new overlay starts without the old message
    EXPECT_EQ(engine::ScreenDump::Render().find("Realizando"), std::string::npos);
}

TEST_F(LoadingTest, APanelOverlayTakesThePanelsPlaceOnceAndGivesItBack) {
    auto* canvas = engine::GameObject::Create("Screen");
    canvas->AddComponent<engine::Canvas>();
    auto* panelObject = engine::GameObject::Create("Saldo", canvas);
    auto* panel = panelObject->AddComponent<engine::RectTransform>();
    panel->anchoredPosition = {10, 20};
    panel->sizeDelta = {300, 200};

    Loading::ShowLoading(panel);
    // The repeated call must not add a second overlay; the list still holds one entry.
    Loading::ShowLoading(panel);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "This loading object already exists!"), 1);
    EXPECT_FALSE(panelObject->activeSelf());
    ASSERT_EQ(Loading::loadingObjects().size(), 1u);
    auto* overlay = Loading::loadingObjects().front().second.get();
    // The overlay becomes a sibling of the panel, not its child, so it stays visible while the
    // panel is inactive.
    EXPECT_EQ(overlay->parent(), canvas);
    EXPECT_EQ(overlay->GetComponent<engine::RectTransform>()->anchoredPosition, panel->anchoredPosition);
    EXPECT_EQ(overlay->GetComponent<engine::RectTransform>()->sizeDelta, panel->sizeDelta);
    EXPECT_EQ(overlay->GetComponent<engine::Image>()->color.a, 0.f);

    Loading::CloseLoading(panel);
    Loading::CloseLoading(panel);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "This loading object no exists!"), 1);
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_TRUE(Loading::loadingObjects().empty());
    // Destruction completes with the frame, after which the canvas is left with the panel as its
    // only child.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(canvas->childCount(), 1u); // the overlay is gone
}

} // namespace
