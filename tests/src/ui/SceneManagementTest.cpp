/*
 * Checks scene changes that pass through an in-between loading scene, with and without a progress
 * bar, and the arithmetic of two different bar classes. The fixture installs a small build list
 * and settles in "Start"; LoadScene then returns a handle, and the engine is run until that handle
 * is done or 10 s have passed. While a change is under way isLoadingScene is true and a further
 * request is refused, so tests wait for the handle before checking where they ended up.
 */
#include "src/ui/SceneManagement.h"
#include "content/scenes/LoadScene.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "src/ui/Fader.h"
#include "src/ui/FaderMode_1.h"
#include "src/ui/LoadingBar.h"
#include "src/ui/WindowManager.h"
#include "src/ui/scenemanagement/LoadingBar.h"
#include "tests/src/ui/UiFixture.h"

namespace {

using Kovalto::SceneManagement::SceneManagement;
using mirel::test::UiTest;

class SceneManagementTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Position is the build index: "Start" is 0, "LoadScene" 1 and "Target" 2. Tests that load
        // by number rely on this order.
        engine::SceneManager::SetBuildList({{"Start", [] {}},
                                            {"LoadScene", Kovalto::Content::BuildLoadScene},
                                            {"Target", [] { engine::GameObject::Create("TargetRoot"); }}});
        engine::SceneManager::LoadScene("Start");
        // Gives the load a frame to take effect before the test begins.
        engine::Engine::RunFrames(1);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene()->name(); }
    static float CoverAlpha() {
        // The cast is unchecked, so this holds only while the current fader is a FaderMode_1.
        return static_cast<Kovalto::Fade::FaderMode_1&>(Kovalto::Fade::Fader::fader()).image()->color.a;
    }
};

TEST_F(SceneManagementTest, AChangeGoesThroughTheLoadingSceneAndItsBar) {
    auto handle = SceneManagement::LoadScene("Target");
    ASSERT_TRUE(handle);
    EXPECT_TRUE(SceneManagement::isLoadingScene());
    // A request during a change gives a false handle and a warning, and the first change carries
    // on to "Target".
    EXPECT_FALSE(SceneManagement::LoadScene("Start"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Other scene is load!!"));

    std::vector<float> percents;
    std::string percentText;
    bool sawLoadScene = false;
    ASSERT_TRUE(engine::Engine::RunUntil(
        [&] {
            // The bar lives in the loading scene, so it is looked up on each pass and may be null
            // before and after that scene.
            if (auto* bar = engine::FindObjectOfType<Kovalto::SceneManagement::LoadingBar>()) {
                sawLoadScene = true;
                // Keeps a value only when it differs from the last one, so the size of the list
                // counts real movements of the bar.
                if (percents.empty() || percents.back() != bar->currentPercent)
                    percents.push_back(bar->currentPercent);
                // Copied out, because the bar is gone by the time the text is checked.
                percentText = bar->percentText->text;
            }
            return handle.IsDone();
        },
        10));
    EXPECT_TRUE(sawLoadScene);
    EXPECT_EQ(Active(), "Target");
    EXPECT_FALSE(SceneManagement::isLoadingScene());
    EXPECT_EQ(CoverAlpha(), 0.f);
    // Three different values or more mean the bar moved in steps instead of jumping to the end;
    // being sorted means it never went back.
    ASSERT_GE(percents.size(), 3u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.back(), 99.f);
    EXPECT_EQ(percentText.back(), '%');
}

TEST_F(SceneManagementTest, ASimpleTransitionSkipsTheBarAndOpensTheWindow) {
    Kovalto::Manager::WindowTransitionSettings settings;
    settings.windowName = "A";
    settings.simpleTransition = true;
    // Index 2 is "Target" in the fixture's build list.
    auto handle = SceneManagement::LoadScene(2, settings);
    float highest = 0;
    ASSERT_TRUE(engine::Engine::RunUntil(
        [&] {
            if (auto* bar = engine::FindObjectOfType<Kovalto::SceneManagement::LoadingBar>())
                highest = std::max(highest, bar->currentPercent);
            return handle.IsDone();
        },
        10));
    EXPECT_EQ(highest, 0.f);
    EXPECT_EQ(Active(), "Target");
    ASSERT_NE(Kovalto::Manager::WindowManager::currentWindow(), nullptr);
    EXPECT_EQ(Kovalto::Manager::WindowManager::currentWindow()->NameWindow(), "A");
}

// The list ends at index 2, so 7 is out of range. Each refusal logs one error, hence two, and
// neither leaves the loading flag set.
TEST_F(SceneManagementTest, UnknownScenesAreRefusedBeforeAnythingStarts) {
    EXPECT_FALSE(SceneManagement::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManagement::LoadScene(7));
    EXPECT_FALSE(SceneManagement::isLoadingScene());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(SceneManagementTest, ALoadingSceneWithoutABarStillEndsTheChange) {
    // The same scene names with empty builders, so the loading scene has no bar to fill. The
    // change must still finish, with an error logged.
    engine::SceneManager::SetBuildList({{"Start", [] {}}, {"LoadScene", [] {}}, {"Target", [] {}}});
    auto handle = SceneManagement::LoadScene("Target");
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, 10));
    EXPECT_EQ(Active(), "Target");
    EXPECT_FALSE(SceneManagement::isLoadingScene());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no progress bar"));
}

TEST_F(SceneManagementTest, BarsStepBySpeedTimesFiveTimesTheFrameAndSnapWhenClose) {
    engine::SceneManager::LoadScene("LoadScene");
    engine::Engine::RunFrames(1);
    auto* bar = engine::FindObjectOfType<Kovalto::SceneManagement::LoadingBar>();
    ASSERT_NE(bar, nullptr);
    // Set by hand because SetPercent is called directly, with no frame in between to provide a
    // time.
    engine::Time::deltaTime = 0.02f;
    // The target is 50, but one call moves only one step: speed × 5 × 0.02 = 0.8, which means a
    // speed of 8. The fill is 0.8 / 100 = 0.008 and the label rounds 0.8 to "1%".
    bar->SetPercent(0.45f / 0.9f * 100);
    EXPECT_FLOAT_EQ(bar->currentPercent, 0.8f);
    EXPECT_FLOAT_EQ(bar->bar->fillAmount, 0.008f);
    EXPECT_EQ(bar->percentText->text, "1%");
    // 0.5 short of the target, less than the 0.8 step, so the bar lands on 50 exactly and does not
    // run on to 50.3.
    bar->currentPercent = 49.5f;
    bar->SetPercent(50);
    EXPECT_EQ(bar->currentPercent, 50.f);
    EXPECT_EQ(bar->percentText->text, "50%");

    // The other LoadingBar, from the global namespace. With smothEffetc off the value arrives in a
    // single call, and its label keeps the decimals.
    auto* map = engine::GameObject::Create("MapLoader")->AddComponent<LoadingBar>();
    map->percentText = engine::GameObject::Create("T")->AddComponent<engine::Text>();
    map->smothEffetc = false;
    map->SetPercent(57.25f);
    EXPECT_EQ(map->currentPercent(), 57.25f);
    EXPECT_EQ(map->percentText->text, "57,25%"); // "{0}%" in pt-BR
}

} // namespace
