/*
 * Takes the ::TutorialModals::TutorialModals tour through an opening sentence, one plain step and
 * a final sentence, and checks that a finished tour does not run again. Tour() assembles the whole
 * object tree by hand and activates it last, which is what starts the tour. The tests follow the
 * continue button and the tour's pause flag directly instead of searching the screen dump. The
 * done mark is kept in PlayerPrefs under a key that contains the canvas name but not the tour
 * object's name.
 */
#include "src/tutorials/TutorialModalsVariant.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using Type = Kovalto::TutorialModals::ObjectsToShow::Type;

namespace {

class TutorialModalsVariantTest : public mirel::test::EngineTest {
protected:
    GameObject* element = nullptr;
    GameObject* continueButton = nullptr;

    ::TutorialModals::TutorialModals* Tour() {
        auto* screen = GameObject::Create("Screen");
        element = GameObject::Create("Points", screen);
        element->AddComponent<Text>("Pontos 03");
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* tour = GameObject::Create("OldTour", canvas);
        // Kept inactive while it is put together, so that the tour does not start before its
        // texts, steps and references are filled in. SetActive(true) at the end sets it going.
        tour->SetActive(false);
        auto* group = tour->AddComponent<CanvasGroup>();
        group->alpha = 0;
        auto* objects = GameObject::Create("Objects", tour);
        auto* bubble = GameObject::Create("Bubble", tour);
        bubble->AddComponent<CanvasGroup>()->alpha = 0;
        GameObject::Create("Text", bubble)->AddComponent<Text>("");
        continueButton = GameObject::Create("Continue", tour);
        continueButton->AddComponent<Button>();
        continueButton->AddComponent<CanvasGroup>()->alpha = 0;
        // Starts both inactive and transparent, so ContinueReady() can only turn true after the
        // tour itself has shown the button.
        continueButton->SetActive(false);
        auto* t = tour->AddComponent<::TutorialModals::TutorialModals>();
        t->initialText = "Olá";
        t->finalText = "Fim";
        t->objectsToShow.push_back({element->ref(), Type::NonButton, "Seus pontos"});
        t->objectsParent = objects->ref();
        t->continueButton = continueButton->ref();
        t->speechBubble = bubble->ref();
        t->handParent = GameObject::Create("Hand", tour)->ref();
        t->catKing = GameObject::Create("Cat", tour)->ref();
        tour->SetActive(true);
        return t;
    }
    // Requires full opacity as well as an active, interactable button, so one that is still fading
    // in does not count as ready.
    bool ContinueReady() {
        auto* b = continueButton->GetComponent<Button>();
        return continueButton->activeInHierarchy() && b->IsInteractable() &&
               CanvasGroup::EffectiveAlpha(continueButton) >= 1;
    }
    void Continue(::TutorialModals::TutorialModals* t) {
        // Waits for the tour's pause flag as well as the button, so the press comes while the tour
        // is paused for it.
        ASSERT_TRUE(Engine::RunUntil([&] { return ContinueReady() && t->pause; }, 10));
        continueButton->GetComponent<Button>()->Press();
        RunFor(0.1);
    }
};

TEST_F(TutorialModalsVariantTest, RunsWithoutHidingTheScreenAndEndsDeactivatedWithItsOwnKey) {
    auto* t = Tour();
    EXPECT_EQ(t->TourKey(), "Untitled_Canvas_Tutorial");
    EXPECT_TRUE(element->activeSelf()); // real elements are never hidden
    Continue(t);
    // The step copies the element itself; the plain step's continue comes 1500 ms after it began.
    ASSERT_TRUE(Engine::RunUntil([&] { return static_cast<bool>(t->currentObjectShowing); }, 2));
    EXPECT_TRUE(t->currentObjectShowing->GetComponent<Text>());
    Continue(t);
    Continue(t); // the final sentence
    // This tour ends by deactivating its own object, whereas a TutorialManager tour stays active
    // and transparent.
    ASSERT_TRUE(Engine::RunUntil([&] { return !t->gameObject()->activeSelf(); }, 5));
    EXPECT_EQ(PlayerPrefs::GetString("Untitled_Canvas_Tutorial"), "AlreadyDid");
}

TEST_F(TutorialModalsVariantTest, AToursKeyAlreadyDoneDoesNotRun) {
    // Has to be stored before Tour(), since activating the tree at the end of Tour() is the moment
    // the tour would start.
    PlayerPrefs::SetString("Untitled_Canvas_Tutorial", "AlreadyDid");
    auto* t = Tour();
    RunFor(5);
    EXPECT_FALSE(continueButton->activeSelf());
    EXPECT_FALSE(t->pause);
}

} // namespace
