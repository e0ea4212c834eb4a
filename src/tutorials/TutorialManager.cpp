/*
 * Plays a guided tour as a chain of coroutines: Tutorial fades the screen in, runs WaitTreat for
 * each entry of objectsToShow and ends in FinishTutorial, which records the tour as done. Routines
 * and clicks meet at the flag pause: WaitContinue raises it and suspends, PressContinue lowers it.
 * The listener added to a step's copied button does not advance the tour; it leads to the continue
 * button being shown. StopTutorial cuts the chain and enters FinishTutorial through Skip, so a
 * skipped tour is recorded as done too.
 */
#include "src/tutorials/TutorialManager.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <cmath>

namespace Kovalto::TutorialModals {
namespace {

using engine::GameObject;
using engine::Ref;

struct Shared {
    bool playing = false;
    Ref<TutorialManager> instance;
};

// The reset hook clears registered together with the state, so the first call after a reset adds
// the hook again.
Shared& S() {
    static Shared shared;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            shared = Shared{};
            registered = false;
        });
    }
    return shared;
}

engine::Button* FirstButton(GameObject* object) {
    return object ? object->GetComponentInChildren<engine::Button>(true) : nullptr;
}

// Changes the object when it has no RectTransform: one is added, so callers need to check only for
// a null object.
engine::RectTransform* RectOf(GameObject* object) {
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<engine::RectTransform>()) return r;
    return object->AddComponent<engine::RectTransform>();
}

} // namespace

// The reference stays valid across an engine reset, because the hook assigns to the static object
// in place.
bool& TutorialManager::tutorialIsPlayng() {
    return S().playing;
}
TutorialManager* TutorialManager::Instance() {
    return S().instance.get();
}

// Passes each object reference through the map, one per step included. A new Ref member needs a
// line here too, or the map never sees it.
void TutorialManager::RemapRefs(const engine::RefRemapper& map) {
    for (auto& step : objectsToShow)
        map(step.parentRectTransform);
    map(objectsParent);
    map(continueButton);
    map(skipButton);
    map(handParent);
    map(catKing);
    map(speechBubble);
    map(startTutorialButton);
    map(settingsButton);
    map(currentObjectShowing);
}

void TutorialManager::Awake() {
    // The last instance to awake takes the slot, replacing an earlier one.
    S().instance = Ref<TutorialManager>(this);
    if (auto* button = FirstButton(continueButton.get())) {
        // The listener holds a Ref and tests it, so a click that comes after this component is
        // gone does nothing.
        Ref<TutorialManager> self(this);
        _continueListener = button->onClick.AddListener([self] {
            if (self) self->PressContinue();
        });
        if (auto* label = continueButton->GetComponentInChildren<engine::Text>(true))
            label->text = continueButtonText.GetString();
    }
    if (auto* button = FirstButton(skipButton.get())) {
        Ref<TutorialManager> self(this);
        button->onClick.AddListener([self] {
            if (self) self->StopTutorial();
        });
    }
}

// A key that was never stored reads as kFirstTime through the default, so the tour starts; any
// other stored value keeps it from starting by itself.
void TutorialManager::OnEnable() {
    thisTutorialName = TourKey();
    if (engine::PlayerPrefs::GetString(thisTutorialName, kFirstTime) == kFirstTime)
        tutorial = StartRoutine(Tutorial());
}

void TutorialManager::OnDestroy() {
    // A tour cut off by a scene change must not keep refusing replays.
    if (_running) S().playing = false;
    // A newer instance may hold the slot by now, and its entry must survive this one's
    // destruction.
    if (S().instance.get() == this) S().instance = {};
}

// A missing scene or parent leaves its part empty: scene "Home", parent "Canvas" and object "Tour"
// give "Home_Canvas_Tutorial_Tour", and without a parent "Home__Tutorial_Tour".
std::string TutorialManager::TourKey() const {
    auto* scene = engine::SceneManager::GetActiveScene();
    auto* parent = gameObject()->parent();
    return (scene ? scene->name() : std::string()) + "_" + (parent ? parent->name : std::string()) +
           "_Tutorial_" + gameObject()->name;
}

// Runs the tour whatever the preference says. The key is computed again because FinishTutorial
// stores its mark under thisTutorialName.
void TutorialManager::StartTutorial() {
    thisTutorialName = TourKey();
    tutorial.Stop();
    tutorial = StartRoutine(Tutorial());
}

void TutorialManager::StopTutorial() {
    if (!_running) return;
    // Everything the tour started goes too (a delayed continue button, fades half way).
    StopAllRoutines();
    // Must follow the stop, which would otherwise end Skip as well.
    tutorial = StartRoutine(Skip());
}

void TutorialManager::PressContinue() {
    // Outside a wait the press is dropped, so a quick double click advances one step, not two.
    if (!pause) return;
    pause = false;
    // Taken here because the tour itself resumes only when WaitWhile next sees the lowered flag;
    // this keeps the hold unbroken between the press and the next change.
    _busy.emplace();
    Parallel(HideContinue());
    Parallel(engine::FadeOut(handParent, 2));
}

void TutorialManager::ShowContinueButton() {
    Parallel(ShowContinueRoutine());
}

void TutorialManager::SetContinueToModal() {
    Parallel(ContinueToModal());
}

// Switches the first child and leaves the container itself alone; unset and empty containers are
// skipped.
void TutorialManager::ShowRealElements(bool show) {
    for (auto& step : objectsToShow)
        if (auto* container = step.parentRectTransform.get(); container && container->childCount() > 0)
            container->GetChild(0)->SetActive(show);
}

engine::Routine TutorialManager::Tutorial() {
    _running = true;
    S().playing = true;
    _busy.emplace();
    // Each element comes back in its own WaitTreat; Skip brings them all back at once.
    ShowRealElements(false);
    auto tour = engine::FadeIn(gameObject()->ref(), 0.8f);
    co_await std::move(tour);
    auto cat = engine::FadeIn(catKing, 1.5f);
    co_await std::move(cat);
    if (speechBubble)
        if (auto* text = speechBubble->GetComponentInChildren<engine::Text>(true))
            text->text = initialText.GetString();
    auto bubble = engine::FadeIn(speechBubble, 1.5f);
    co_await std::move(bubble);
    if (skipButton) skipButton->SetActive(true);
    // Skipping is offered from the first moment the button shows.
    Parallel(engine::FadeIn(skipButton, 1, engine::FadeInput::FromStart));
    if (continueButton) continueButton->SetActive(true);
    Parallel(engine::FadeIn(continueButton, 2));
    auto wait = WaitContinue();
    co_await std::move(wait);
    // WaitTreat takes its step by value, so no reference into the vector is kept while the routine
    // is suspended.
    for (size_t i = 0; i < objectsToShow.size(); ++i) {
        auto step = WaitTreat(objectsToShow[i]);
        co_await std::move(step);
    }
    Parallel(engine::FadeOut(skipButton, 2));
    auto last = SetNewSpeechText(finalText);
    co_await std::move(last);
    Parallel(ShowContinueRoutine());
    auto end = WaitContinue();
    co_await std::move(end);
    auto finish = FinishTutorial();
    co_await std::move(finish);
}

engine::Routine TutorialManager::WaitTreat(ObjectsToShow step) {
    auto speech = SetNewSpeechText(step.text);
    co_await std::move(speech);
    GameObject* container = step.parentRectTransform.get();
    // The step's text is already up at this point; the tour moves to the next step without waiting
    // for the player.
    if (!container) co_return;
    // Has to happen before the copy is made, or the child hidden by ShowRealElements would be
    // copied hidden.
    if (container->childCount() > 0) container->GetChild(0)->SetActive(true);
    // Instantiate keeps the clicks of the real element, so the real action happens too.
    GameObject* copy = engine::Instantiate(container, objectsParent.get());
    copy->SetActive(true);
    currentObjectShowing = copy->ref();
    // The copy is active but transparent during the 0.7 second pause below, so it does not flash
    // up before its fade.
    engine::CanvasGroupOf(copy)->alpha = 0;
    auto* button = step.type == ObjectsToShow::Type::NonButton ? nullptr : FirstButton(copy);
    if (step.type != ObjectsToShow::Type::NonButton && !button)
        engine::Log::Warning("Tutorial step \"" + container->name +
                             "\" has no button; it runs as a plain step");
    Ref<TutorialManager> self(this);
    // Decides what brings the continue button back: a timer when there is no usable button (1.5
    // seconds by default), the closing of the opened window for ButtonModalAPI, or the click
    // itself for Button.
    if (!button) {
        Parallel(ShowAfterDelay(delayWhenNonButton));
    } else if (step.type == ObjectsToShow::Type::ButtonModalAPI) {
        button->onClick.AddListener([self] {
            if (self) self->SetContinueToModal();
        });
    } else {
        button->onClick.AddListener([self] {
            if (self) self->ShowContinueButton();
        });
    }
    co_await engine::WaitForSeconds(0.7);
    SetHand(copy);
    auto show = engine::FadeIn(copy->ref(), 2);
    co_await std::move(show);
    auto hand = engine::FadeIn(handParent, 2);
    co_await std::move(hand);
    auto wait = WaitContinue();
    co_await std::move(wait);
    auto gone = engine::FadeOutAndDestroy(currentObjectShowing);
    co_await std::move(gone);
}

// The text is swapped between the two fades, while the bubble is faded out, so the player does not
// see it change.
engine::Routine TutorialManager::SetNewSpeechText(LocalizeLanguage::StringID text) {
    auto out = engine::FadeOut(speechBubble, 5);
    co_await std::move(out);
    if (speechBubble)
        if (auto* t = speechBubble->GetComponentInChildren<engine::Text>(true)) t->text = text.GetString();
    auto in = engine::FadeIn(speechBubble, 5);
    co_await std::move(in);
}

// The flag is raised on entry, so a press made during the fades before it is not saved up for this
// wait. Dropping _busy tells the engine that the tour is now waiting.
engine::Routine TutorialManager::WaitContinue() {
    pause = true;
    _busy.reset();
    co_await engine::WaitWhile([this] { return pause; });
}

// If pause is true again once the fade ends, the tour has already reached its next wait and the
// button must not be switched off.
engine::Routine TutorialManager::HideContinue() {
    auto out = engine::FadeOut(continueButton, 2);
    co_await std::move(out);
    // A continue button shown again meanwhile stays.
    if (continueButton && !pause) continueButton->SetActive(false);
}

engine::Routine TutorialManager::ShowContinueRoutine() {
    // A hold of its own, because Tutorial and FinishTutorial go straight on to WaitContinue, which
    // releases _busy while this routine is still bringing the button in.
    engine::Busy::Hold hold;
    Parallel(engine::FadeOut(handParent, 2));
    co_await engine::WaitForSeconds(0.7);
    if (continueButton) continueButton->SetActive(true);
    auto in = engine::FadeIn(continueButton, 2);
    co_await std::move(in);
}

// Unlike ShowContinueRoutine it leaves the hand alone, so the hand stays until PressContinue fades
// it.
engine::Routine TutorialManager::ShowAfterDelay(float seconds) {
    engine::Busy::Hold hold;
    co_await engine::WaitForSeconds(seconds);
    if (continueButton) continueButton->SetActive(true);
    auto in = engine::FadeIn(continueButton, 2);
    co_await std::move(in);
}

engine::Routine TutorialManager::ContinueToModal() {
    engine::Busy::Hold hold;
    // Gives the real action of the click a moment to open its window before currentWindow is read.
    co_await engine::WaitForSeconds(0.1);
    auto* window = Manager::WindowManager::currentWindow();
    if (!window || window->isClosing()) {
        // The button opened no window: waiting for a close would wait forever.
        ShowContinueButton();
        co_return;
    }
    Ref<TutorialManager> self(this);
    // The id is known only once AddListener has returned, so the listener reaches it through a
    // shared pointer. It removes itself on the first close; otherwise closing the same window
    // later would bring the continue button up again.
    auto id = std::make_shared<int>(0);
    Ref<Manager::Window> ref(window);
    *id = window->OnCloseWindow.AddListener([self, ref, id] {
        if (self) self->ShowContinueButton();
        if (ref) ref->OnCloseWindow.RemoveListener(*id);
    });
}

engine::Routine TutorialManager::Skip() {
    // The tour may have been cut in WaitContinue, where _busy is released, so the hold is taken
    // again.
    _busy.emplace();
    // A wait that was cut off leaves the flag raised, and a press on the fading continue button
    // would still be accepted.
    pause = false;
    // Includes the elements of steps the tour never reached.
    ShowRealElements(true);
    Parallel(engine::FadeOut(skipButton, 5));
    Parallel(engine::FadeOut(handParent, 5));
    Parallel(engine::FadeOut(continueButton, 5));
    if (currentObjectShowing) engine::Destroy(currentObjectShowing.get());
    currentObjectShowing = {};
    auto finish = FinishTutorial();
    co_await std::move(finish);
}

engine::Routine TutorialManager::FinishTutorial() {
    // Keeps a hold that Skip or PressContinue has already taken, since emplace does nothing when
    // one exists.
    _busy.emplace();
    auto speech = SetNewSpeechText(showTutorialButtonText);
    co_await std::move(speech);
    GameObject* copy = nullptr;
    if (startTutorialButton && objectsParent) {
        copy = engine::Instantiate(startTutorialButton.get(), objectsParent.get());
        copy->SetActive(false);
        // The copy is only for show: its button must not react, and a running animator could
        // overwrite the scale and position tweened below.
        if (auto* b = FirstButton(copy)) b->SetEnabled(false);
        for (auto* a : copy->GetComponentsInChildren<engine::Animator>(true))
            a->SetEnabled(false);
        auto* rect = RectOf(copy);
        // The copy starts at the settings button, at a tenth of its size; with no settings button
        // it keeps the position it was created with.
        if (auto* target = settingsButton ? settingsButton->GetComponent<engine::RectTransform>() : nullptr)
            rect->anchoredPosition = target->anchoredPosition;
        rect->localScale = {0.1f, 0.1f, 0.1f};
    }
    // Refs replace the raw pointer from here on, because the copy can be destroyed while the
    // routine is suspended.
    Ref<GameObject> lesson = copy ? copy->ref() : Ref<GameObject>();
    Ref<engine::RectTransform> rect(copy ? RectOf(copy) : nullptr);
    co_await engine::WaitForSeconds(1);
    if (lesson) lesson->SetActive(true);
    Parallel(engine::TweenScale(rect, engine::Vector3::one(), 0.25f, engine::Ease::InQuad));
    co_await engine::WaitForSeconds(0.6);
    // Read after the pause, so the copy heads for where the bubble is now: a bubble at (40, 120)
    // gives a target of (40, 125).
    engine::Vector2 bubble{};
    if (auto* b = speechBubble ? speechBubble->GetComponent<engine::RectTransform>() : nullptr)
        bubble = b->anchoredPosition;
    Parallel(engine::TweenMove(rect, bubble + engine::Vector2{0, 5}, 0.5f, engine::Ease::InOutSine));
    Parallel(ShowContinueRoutine());
    auto wait = WaitContinue();
    co_await std::move(wait);
    Parallel(engine::FadeOut(catKing, 2));
    auto bubbleOut = engine::FadeOut(speechBubble, 2);
    co_await std::move(bubbleOut);
    engine::Vector2 settings{};
    if (auto* s = settingsButton ? settingsButton->GetComponent<engine::RectTransform>() : nullptr)
        settings = s->anchoredPosition;
    Parallel(engine::TweenMove(rect, settings, 0.75f, engine::Ease::InOutSine));
    // Longer than the 0.75 second move, so the copy has arrived before it starts to shrink; the
    // next wait matches the 0.25 second shrink.
    co_await engine::WaitForSeconds(1);
    Parallel(engine::TweenScale(rect, engine::Vector3::zero(), 0.25f, engine::Ease::InQuad));
    co_await engine::WaitForSeconds(0.25);
    Parallel(engine::FadeOutAndDestroy(lesson));
    auto out = engine::FadeOut(gameObject()->ref(), 2);
    co_await std::move(out);
    // Stored only after the last fade, so a tour cut off by a scene change starts again the next
    // time it is enabled.
    engine::PlayerPrefs::SetString(thisTutorialName, kAlreadyDid);
    engine::PlayerPrefs::Save();
    S().playing = false;
    _running = false;
    _busy.reset();
}

// Places the hand on the target and turns it by the target's direction from the origin, measured
// from the y axis. A target at (100, 100) gives -45 degrees, (-100, 0) gives 90, and one at the
// origin gives no turn.
void TutorialManager::SetHand(GameObject* target) {
    auto* hand = RectOf(handParent.get());
    auto* to = RectOf(target);
    if (!hand || !to) return;
    hand->anchoredPosition = {};
    hand->localRotation = engine::Quaternion::identity();
    engine::Vector2 p = to->anchoredPosition;
    float degrees = -std::atan2(p.x, p.y) * 180.0f / 3.14159265358979f;
    hand->localRotation = engine::Quaternion::AroundZ(degrees);
    hand->anchoredPosition = p;
}

} // namespace Kovalto::TutorialModals
