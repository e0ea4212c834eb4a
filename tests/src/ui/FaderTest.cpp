/*
 * Steps the engine through fades and checks the cover's opacity, its blocking of touches and the
 * moment callbacks run. A fade covers the screen in half the time it is given; Fader::Fade then
 * runs its callback and uses the other half to clear. Most tests go through the static Fader, and
 * the last one checks FaderMode_2 and FaderTransition, which have images of their own.
 */
#include "src/ui/Fader.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/ScreenDump.h"
#include "src/ui/FaderMode_1.h"
#include "src/ui/FaderMode_2.h"
#include "src/ui/FaderTransition.h"
#include "tests/src/ui/UiFixture.h"

#include <stdexcept>

namespace {

using namespace Kovalto::Fade;
using mirel::test::UiTest;

class FaderTest : public UiTest {
protected:
    // The cast is unchecked, so it holds only while the installed fader is a FaderMode_1.
    static engine::Image* Cover() { return static_cast<FaderMode_1&>(Fader::fader()).image(); }
};

TEST_F(FaderTest, FadeInOfSevenTenthsIsOpaqueAfterHalfItAndBlocksTouchesMeanwhile) {
    auto handle = Fader::FadeIn(0.7f);
    EXPECT_TRUE(Cover()->raycastTarget);
    // Full opacity is due at 0.35 s, half of 0.7. An even rise gives about 0.86 at 0.30 s, and the
    // next 0.07 s takes the clock past the mark to 0.37 s.
    engine::Engine::RunFor(0.30);
    EXPECT_GT(Cover()->color.a, 0.8f);
    EXPECT_LT(Cover()->color.a, 1.f);
    EXPECT_TRUE(handle.IsRunning());
    engine::Engine::RunFor(0.07);
    EXPECT_EQ(Cover()->color.a, 1.f);
    EXPECT_FALSE(Cover()->raycastTarget);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_NE(engine::ScreenDump::Render().find("fade cover 100% opaque"), std::string::npos);
}

TEST_F(FaderTest, FadeRunsTheCallbackUnderTheOpaqueCoverThenClearsOverTheNextQuarterSecond) {
    // The negative value stands for "not called yet", which is what the check at 0.24 s, just
    // before the halfway point, relies on.
    double calledAt = -1;
    float alphaAtCall = 0;
    auto handle = Fader::Fade(0.5f, [&] {
        calledAt = engine::Time::time;
        alphaAtCall = Cover()->color.a;
    });
    engine::Engine::RunFor(0.24);
    EXPECT_LT(calledAt, 0);
    engine::Engine::RunFor(0.04);
    EXPECT_NEAR(calledAt, 0.25, 0.03);
    EXPECT_EQ(alphaAtCall, 1.f);
    engine::Engine::RunFor(0.27);
    EXPECT_EQ(Cover()->color.a, 0.f);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(engine::ScreenDump::Render().find("fade cover"), std::string::npos);
}

TEST_F(FaderTest, AFailingCallbackIsLoggedAndTheCoverStillClears) {
    // The exception is caught and logged on the way, so the clearing half still runs and the
    // player is not left behind an opaque cover.
    Fader::Fade(0.2f, [] { throw std::runtime_error("falhou"); });
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(Cover()->color.a, 0.f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "falhou"));
}

TEST_F(FaderTest, RealTimeFadesIgnoreTheTimeScale) {
    // At a scale of 0 game time stands still, so the fade can only finish because the second
    // argument makes it use real time.
    engine::Time::timeScale = 0;
    Fader::FadeIn(0.2f, true);
    engine::Engine::RunFor(0.15);
    EXPECT_EQ(Cover()->color.a, 1.f);
}

TEST_F(FaderTest, TheCoverSurvivesSceneChanges) {
    engine::SceneManager::SetBuildList({{"One", [] {}}, {"Two", [] {}}});
    // Called for its effect: the cover has to exist before the scene changes for its survival to
    // be tested.
    Cover();
    engine::SceneManager::LoadScene("Two");
    engine::Engine::RunFrames(2);
    ASSERT_NE(engine::FindGameObject("FaderCanvas"), nullptr);
    Fader::FadeIn(0.1f);
    engine::Engine::RunFor(0.1);
    EXPECT_EQ(Cover()->color.a, 1.f);
}

TEST_F(FaderTest, CrossFadeAndTransitionCoversReachTheirTargets) {
    FaderMode_2 mode2;
    auto in = mode2.FadeIn(0.3f);
    engine::Engine::RunFor(0.4);
    ASSERT_TRUE(FaderMode_2::isInicialized());
    EXPECT_EQ(FaderMode_2::image()->color.a, 1.f);
    EXPECT_FALSE(FaderMode_2::image()->raycastTarget);
    EXPECT_TRUE(in.IsDone());

    FaderTransition::FadeIn(0.2f);
    // 0.15 s is less than the 0.2 s asked for, so the target has to be reached early, as with the
    // other fader.
    engine::Engine::RunFor(0.15);
    EXPECT_EQ(FaderTransition::image()->color.a, 1.f);
    FaderTransition::FadeOut(0.2f);
    engine::Engine::RunFor(0.15);
    EXPECT_EQ(FaderTransition::image()->color.a, 0.f);
    EXPECT_FALSE(FaderTransition::image()->gameObject()->activeInHierarchy()); // its canvas is hidden
}

} // namespace
