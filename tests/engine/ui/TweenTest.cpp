/*
 * Runs the tween and fade routines frame by frame and checks the values they write on the way and
 * at the end. A host component starts each routine, and the test then moves the engine forward by
 * seconds or by frames and looks at the target. The routines hold references that notice when the
 * target is destroyed. Half-way checks use ranges, since time advances in whole frames.
 */
#include "engine/ui/Tween.h"
#include "engine/Busy.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class TweenTest : public mirel::test::EngineTest {
protected:
    // Has no behaviour of its own: routines need a component to run on, and it must be another
    // object than the one being moved or destroyed.
    struct Host : ComponentOf<Host> {};
    void SetUp() override {
        // The base class has to prepare the engine before an object can be created.
        EngineTest::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(TweenTest, EasingCurvesStartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Ease ease;
        float half;
    } cases[] = {{Ease::Linear, 0.5f}, {Ease::InQuad, 0.25f}, {Ease::InOutSine, 0.5f}};
    for (auto c : cases) {
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 2), 1); // clamped
    }
    // (1 - cos(45°)) / 2 = (1 - 0.7071068) / 2 = 0.1464466.
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.25f), 0.1464466f, 1e-5);
}

TEST_F(TweenTest, ScaleAndMoveReachTheirEndAfterTheDurationAndHoldTheScreenMeanwhile) {
    auto* rect = GameObject::Create("Rect")->AddComponent<RectTransform>();
    rect->localScale = {0.1f, 0.1f, 0.1f};
    auto scale =
        host->StartRoutine(TweenScale(Ref<RectTransform>(rect), Vector3::one(), 0.25f, Ease::InQuad));
    auto move = host->StartRoutine(TweenMove(Ref<RectTransform>(rect), {100, -50}, 0.5f, Ease::InOutSine));
    // Each running tween counts as busy. The count must be back at zero once both have ended, as
    // checked at the bottom.
    EXPECT_GE(Busy::Count(), 2);
    RunFor(0.125);
    EXPECT_GT(rect->localScale.x, 0.1f);
    // Half of the time gives a quarter of the way: 0.1 + 0.9 * 0.25 = 0.325. A linear tween would
    // stand at 0.55.
    EXPECT_LT(rect->localScale.x, 0.55f); // a quadratic start is slow
    // 0.275 seconds in total: past the end of the scale at 0.25, short of the end of the move at
    // 0.5.
    RunFor(0.15);
    EXPECT_FALSE(scale.IsRunning());
    EXPECT_FLOAT_EQ(rect->localScale.x, 1);
    EXPECT_TRUE(move.IsRunning());
    RunFor(0.3);
    EXPECT_FALSE(move.IsRunning());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -50);
    EXPECT_EQ(Busy::Count(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetDiesEnds) {
    auto* object = GameObject::Create("Rect");
    auto* rect = object->AddComponent<RectTransform>();
    auto tween = host->StartRoutine(TweenMove(Ref<RectTransform>(rect), {100, 0}, 1, Ease::Linear));
    Frames(2);
    // The tween has to see on its next step that its reference is empty, and stop instead of
    // writing to it.
    Destroy(object);
    Frames(2);
    EXPECT_FALSE(tween.IsRunning());
}

TEST_F(TweenTest, FadeInRaisesAlphaAtItsSpeedAndTakesTouchesOnceShown) {
    auto* object = GameObject::Create("Panel");
    auto* group = object->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    // The second argument is a speed in alpha per second, not a duration: at 2, a quarter of a
    // second gives 0.5 and the fade takes half a second.
    auto fade = host->StartRoutine(FadeIn(object->ref(), 2));
    RunFor(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    // Touches stay off until the panel is fully shown.
    EXPECT_FALSE(group->blocksRaycasts);
    RunFor(0.3);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
}

TEST_F(TweenTest, AFadeInOnAShownObjectEndsAfterOneFrameAndAddsTheGroupItLacks) {
    auto* object = GameObject::Create("Panel");
    auto fade = host->StartRoutine(FadeIn(object->ref(), 1));
    // The routine runs up to its first wait as soon as it is started, so the group is there before
    // a frame has passed.
    ASSERT_NE(object->GetComponent<CanvasGroup>(), nullptr);
    EXPECT_TRUE(fade.IsRunning());
    Frames(1);
    EXPECT_FALSE(fade.IsRunning());
}

TEST_F(TweenTest, FadeOutStopsTouchesAtOnceAndFadeOutAndDestroyRemovesTheObject) {
    auto* object = GameObject::Create("Panel");
    auto* group = object->AddComponent<CanvasGroup>();
    // At speed 5 the fade takes 0.2 seconds.
    auto fade = host->StartRoutine(FadeOut(object->ref(), 5));
    // Checked before any frame runs: a panel on its way out must not take another press.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    RunFor(0.25);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FLOAT_EQ(group->alpha, 0);

    auto* other = GameObject::Create("Copy");
    Ref<GameObject> ref = other->ref();
    // Uses the default speed. The object must outlive the first 0.4 seconds and be gone by 0.6.
    host->StartRoutine(FadeOutAndDestroy(ref));
    RunFor(0.4);
    EXPECT_TRUE(ref);
    RunFor(0.2);
    EXPECT_FALSE(ref);
}

} // namespace
