/*
 * Runs a guided tour over a small hand-made screen and checks what a player would meet: which
 * button can be touched, which elements are hidden, and whether the tour is stored as done. SetUp
 * builds three elements, Tour() turns them into steps 1 to 3, and the tests move the tour on by
 * pressing buttons found by name in the screen dump. The running flag is static on
 * TutorialManager, and the done mark lives in PlayerPrefs under the tour's key, so a test that
 * needs a finished tour writes that key before it calls Tour(). The fixtures derived from
 * TutorialManagerTest reuse the same screen and steps.
 */
#include "src/tutorials/TutorialManager.h"
#include "content/scenes/Tours.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenDump.h"
#include "engine/ui/Text.h"
#include "src/screens/SettingsManager.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using Kovalto::Content::BuildTour;
using Kovalto::TutorialModals::ObjectsToShow;
using Kovalto::TutorialModals::TutorialManager;

namespace {

class TutorialManagerTest : public mirel::test::EngineTest {
protected:
    GameObject* screen = nullptr;
    GameObject* points = nullptr;
    GameObject* info = nullptr;
    GameObject* sound = nullptr;
    // Counts runs of Sound's real action, whether the press landed on the original or on the
    // tour's highlighted copy.
    int soundPresses = 0;

    void SetUp() override {
        EngineTest::SetUp();
        screen = GameObject::Create("Screen");
        points = GameObject::Create("Points", screen);
        points->AddComponent<Text>("Pontos 03");
        info = GameObject::Create("Info", screen);
        info->AddComponent<Text>("Dica");
        sound = GameObject::Create("Sound", screen);
        sound->AddComponent<Button>()->onClick.AddListener([this] { ++soundPresses; });
    }

    // Steps 1 and 2 are plain and wait for Continue, while step 3 waits for Sound itself. Sound
    // therefore becomes touchable after three Continue presses: one for the opening sentence, one
    // for Points and one for Info.
    TutorialManager* Tour(const std::string& name = "TutorialHome") {
        return BuildTour(name, 0, 0,
                         {{points, ObjectsToShow::Type::NonButton, 1},
                          {info, ObjectsToShow::Type::NonButton, 2},
                          {sound, ObjectsToShow::Type::Button, 3}});
    }

    // The top-most touchable button with that object name.
    static bool Press(const std::string& name) {
        // The empty check comes first because front() needs an element. False can mean that no
        // such button was found or that the button refused the press.
        auto found = ScreenDump::FindButtons(name);
        return !found.empty() && found.front()->Press();
    }
    static bool Touchable(const std::string& name) {
        auto found = ScreenDump::FindButtons(name);
        return !found.empty() && found.front()->IsInteractable();
    }
    // The ASSERT macros return from this helper only, so a failure is recorded but the calling
    // test carries on. The 0.1 s run lets frames pass before a following call looks for a button
    // of the same name.
    void Continue() {
        ASSERT_TRUE(RunUntilTouchable("Continue"));
        ASSERT_TRUE(Press("Continue"));
        RunFor(0.1);
    }
    bool RunUntilTouchable(const std::string& name, double seconds = 5) {
        return Engine::RunUntil([&] { return Touchable(name); }, seconds);
    }
    // The key is built from "Untitled", the name of the tour's parent, "Tutorial" and the tour's
    // own name, joined by underscores.
    static std::string Key() { return "Untitled_TutorialCanvas_Tutorial_TutorialHome"; }
};

TEST_F(TutorialManagerTest, AFirstShowingRunsTheTourStepByStepAndStoresThatItWasDone) {
    auto* tour = Tour();
    EXPECT_TRUE(TutorialManager::tutorialIsPlayng());
    EXPECT_EQ(TutorialManager::Instance(), tour);
    EXPECT_EQ(tour->TourKey(), Key());
    // The real elements are hidden while the tour runs; the dimming layer covers the screen.
    EXPECT_FALSE(points->activeSelf());
    EXPECT_FALSE(sound->activeSelf());
    Continue();
    // A plain step shows its continue button 1.5 s after it began.
    EXPECT_TRUE(RunUntilTouchable("Continue"));
    EXPECT_TRUE(points->activeSelf());
    // Being absent from the covered buttons too shows that Sound is inactive, not just under the
    // dimming layer. In its own step, below, it does appear in that list.
    EXPECT_EQ(ScreenDump::FindCoveredButtons("Sound").size(), 0u); // still hidden
    Continue();
    Continue();
    // The button step: the highlighted copy is the touchable one, and it performs the real action.
    ASSERT_TRUE(RunUntilTouchable("Sound"));
    // A button step offers no Continue until the highlighted button has been pressed.
    EXPECT_FALSE(Touchable("Continue"));
    auto found = ScreenDump::FindButtons("Sound");
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front()->gameObject(), sound);
    EXPECT_EQ(ScreenDump::FindCoveredButtons("Sound").front()->gameObject(), sound);
    ASSERT_TRUE(found.front()->Press());
    EXPECT_EQ(soundPresses, 1);
    Continue(); // after the button step
    Continue(); // the final sentence
    Continue(); // the replay lesson
    EXPECT_TRUE(Engine::RunUntil([] { return !TutorialManager::tutorialIsPlayng(); }, 10));
    EXPECT_EQ(PlayerPrefs::GetString(Key()), TutorialManager::kAlreadyDid);
    // The tour stays, transparent and letting touches through to the screen.
    EXPECT_FLOAT_EQ(tour->GetComponent<CanvasGroup>()->alpha, 0);
    EXPECT_TRUE(Touchable("Sound"));
    EXPECT_EQ(ScreenDump::FindButtons("Sound").front()->gameObject(), sound);
    EXPECT_EQ(ScreenDump::Render().find("Continue"), std::string::npos);
}

TEST_F(TutorialManagerTest, SkippingAtTheThirdStepRestoresTheScreenAndTeachesTheReplay) {
    auto* tour = Tour();
    Continue();
    Continue();
    Continue();
    ASSERT_TRUE(RunUntilTouchable("Sound"));
    ASSERT_TRUE(tour->currentObjectShowing);
    // A Ref turns false once its object is destroyed, so it can be tested after the skip, where a
    // raw pointer would dangle.
    Ref<GameObject> copy = tour->currentObjectShowing;
    ASSERT_TRUE(Press("Skip"));
    Frames(2);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(points->activeSelf());
    EXPECT_TRUE(info->activeSelf());
    EXPECT_TRUE(sound->activeSelf());
    // Skipping drops the remaining steps but does not end the tour: the flag stays set until the
    // replay lesson has been continued.
    EXPECT_TRUE(TutorialManager::tutorialIsPlayng());
    Continue(); // the replay lesson
    EXPECT_TRUE(Engine::RunUntil([] { return !TutorialManager::tutorialIsPlayng(); }, 10));
    EXPECT_EQ(PlayerPrefs::GetString(Key()), TutorialManager::kAlreadyDid);
    EXPECT_EQ(soundPresses, 0);
}

TEST_F(TutorialManagerTest, AScreenShownAgainAfterItsTourDoesNotStartItButAReplayDoes) {
    // Written before Tour(), because the tour starts itself as soon as it is built unless the mark
    // is already there.
    PlayerPrefs::SetString(Key(), TutorialManager::kAlreadyDid);
    auto* tour = Tour();
    RunFor(3);
    EXPECT_FALSE(TutorialManager::tutorialIsPlayng());
    EXPECT_FALSE(Touchable("Continue"));
    EXPECT_TRUE(points->activeSelf());
    // The key still holds kAlreadyDid here, so the mark holds back the automatic start only, not
    // an explicit one.
    tour->StartTutorial();
    EXPECT_TRUE(TutorialManager::tutorialIsPlayng());
    EXPECT_TRUE(RunUntilTouchable("Continue"));
}

TEST_F(TutorialManagerTest, ToursUnderDifferentParentsHaveTheirOwnKeysAndShareTheRunningFlag) {
    auto* home = Tour("TutorialHome");
    auto* second = BuildTour("TutorialMap", 0, 0, {});
    // The rename happens after the build, yet the key read below carries the new name, so the
    // parent's name is not fixed when the tour is built.
    second->gameObject()->parent()->name = "MapCanvas";
    EXPECT_NE(home->TourKey(), second->TourKey());
    EXPECT_EQ(second->TourKey(), "Untitled_MapCanvas_Tutorial_TutorialMap");
    EXPECT_TRUE(TutorialManager::tutorialIsPlayng());
}

TEST_F(TutorialManagerTest, AButtonStepWithoutAButtonWarnsAndRunsAsAPlainStep) {
    auto* plain = GameObject::Create("Plain", screen);
    plain->AddComponent<Text>("sem botão");
    // The step is declared as a button step, but its object has only a Text. Waiting for a press
    // on it would never end, so the second Continue has to appear without one.
    BuildTour("TutorialHome", 0, 0, {{plain, ObjectsToShow::Type::Button, 1}});
    Continue();
    EXPECT_TRUE(RunUntilTouchable("Continue"));
    EXPECT_TRUE(log.Contains("has no button"));
}

} // namespace

namespace {

class SettingsReplayTest : public TutorialManagerTest {};

TEST_F(SettingsReplayTest, TheSettingsReplayDoesNothingWhileATourRunsAndReplaysOtherwise) {
    auto* tour = Tour();
    Kovalto::Screens::SettingsManager settings;
    Continue();
    // A copy of the running tour's handle. Comparing it later tells whether the same run is still
    // going or a new one has replaced it.
    auto before = tour->tutorial;
    settings.TutorialEventButton(); // refused: the running tour goes on where it was
    EXPECT_EQ(tour->tutorial, before);
    EXPECT_TRUE(tour->tutorial.IsRunning());
    ASSERT_TRUE(Press("Skip"));
    Continue();
    ASSERT_TRUE(Engine::RunUntil([] { return !TutorialManager::tutorialIsPlayng(); }, 10));
    settings.TutorialEventButton();
    EXPECT_TRUE(TutorialManager::tutorialIsPlayng());
    EXPECT_NE(tour->tutorial, before);
    EXPECT_FALSE(points->activeSelf()); // the replay starts from the beginning
}

} // namespace

namespace {

class TutorialTimingTest : public TutorialManagerTest {};

TEST_F(TutorialTimingTest, APlainStepShowsItsContinueButtonTheDefaultDelayAfterItsCopyAppears) {
    auto* tour = Tour();
    EXPECT_FLOAT_EQ(tour->delayWhenNonButton, 1.5f);
    Continue();
    ASSERT_TRUE(Engine::RunUntil([&] { return static_cast<bool>(tour->currentObjectShowing); }, 3));
    double began = Time::time;
    // The last continue button finishes hiding first.
    ASSERT_TRUE(Engine::RunUntil([&] { return !tour->continueButton->activeSelf(); }, 1));
    ASSERT_TRUE(Engine::RunUntil([&] { return tour->continueButton->activeSelf(); }, 3));
    // The tolerance is two frames of 1/60 s, so about 1.467 to 1.533 s passes.
    EXPECT_NEAR(Time::time - began, 1.5, 2.0 / 60);
}

} // namespace

namespace {

class TutorialModalStepTest : public TutorialManagerTest {};

TEST_F(TutorialModalStepTest, AWindowStepWhoseButtonOpensNoWindowShowsTheContinueButton) {
    // Sound's listener only counts presses and opens no window, so the step has to fall back to
    // Continue, here within 2 s.
    BuildTour("TutorialHome", 0, 0, {{sound, ObjectsToShow::Type::ButtonModalAPI, 1}});
    Continue();
    ASSERT_TRUE(RunUntilTouchable("Sound"));
    ASSERT_TRUE(ScreenDump::FindButtons("Sound").front()->Press());
    EXPECT_EQ(soundPresses, 1);
    EXPECT_TRUE(RunUntilTouchable("Continue", 2));
}

} // namespace
