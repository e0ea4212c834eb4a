/*
 * Runs a tour as one coroutine chain: Tutorial fades the screen in, calls Step for each entry,
 * shows the final text, stores the done mark and switches its own object off. WaitContinue raises
 * the flag pause and suspends; PressContinue lowers it and so lets the chain go on. The listener
 * on a step's copied button leads to the continue button, at once or after a window closes, while
 * steps without a button use a timer. The mark is written at the very end, so a tour cut short
 * plays again when next enabled.
 */
#include "src/tutorials/TutorialModalsVariant.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <cmath>
#include <memory>

namespace TutorialModals {
namespace {

using engine::GameObject;
using engine::Ref;
using Type = Kovalto::TutorialModals::ObjectsToShow::Type;

constexpr const char* kFirstTime = "FirstTime";
constexpr const char* kAlreadyDid = "AlreadyDid";

engine::Button* FirstButton(GameObject* object) {
    return object ? object->GetComponentInChildren<engine::Button>(true) : nullptr;
}

void SetText(const Ref<GameObject>& bubble, const std::string& text) {
    if (bubble)
        if (auto* t = bubble->GetComponentInChildren<engine::Text>(true)) t->text = text;
}

} // namespace

// Covers each object reference held here and in the steps; a new Ref member has to be added.
void TutorialModals::RemapRefs(const engine::RefRemapper& map) {
    for (auto& step : objectsToShow)
        map(step.rectTransform);
    map(objectsParent);
    map(continueButton);
    map(handParent);
    map(catKing);
    map(speechBubble);
    map(currentObjectShowing);
}

void TutorialModals::Awake() {
    if (auto* button = FirstButton(continueButton.get())) {
        Ref<TutorialModals> self(this);
        button->onClick.AddListener([self] {
            if (self) self->PressContinue();
        });
    }
}

// With nothing stored the default equals kFirstTime, so a first visit starts the tour.
void TutorialModals::OnEnable() {
    thisTutorialName = TourKey();
    if (engine::PlayerPrefs::GetString(thisTutorialName, kFirstTime) == kFirstTime) StartRoutine(Tutorial());
}

// Tours under the same parent share one key, and finishing one marks them all: scene "Home" and
// parent "Canvas" give "Home_Canvas_Tutorial" for each.
std::string TutorialModals::TourKey() const {
    auto* scene = engine::SceneManager::GetActiveScene();
    auto* parent = gameObject()->parent();
    return (scene ? scene->name() : std::string()) + "_" + (parent ? parent->name : std::string()) +
           "_Tutorial";
}

void TutorialModals::PressContinue() {
    // A press is accepted only while WaitContinue is waiting, so repeated clicks count once.
    if (!pause) return;
    pause = false;
    _busy.emplace();
    Parallel(engine::FadeOut(continueButton, 2));
    Parallel(engine::FadeOut(handParent, 2));
}

void TutorialModals::ShowContinueButton() {
    Parallel(ShowContinueRoutine());
}

void TutorialModals::SetContinueToModal() {
    Parallel(ContinueToModal());
}

engine::Routine TutorialModals::Tutorial() {
    _busy.emplace();
    auto tour = engine::FadeIn(gameObject()->ref(), 0.8f, engine::FadeInput::FromStart);
    co_await std::move(tour);
    auto cat = engine::FadeIn(catKing, 1.5f, engine::FadeInput::FromStart);
    co_await std::move(cat);
    SetText(speechBubble, initialText);
    auto bubble = engine::FadeIn(speechBubble, 1.5f, engine::FadeInput::FromStart);
    co_await std::move(bubble);
    // Runs beside the wait, so the flag is already raised while the button is still fading in.
    Parallel(ShowContinueRoutine());
    auto wait = WaitContinue();
    co_await std::move(wait);
    for (size_t i = 0; i < objectsToShow.size(); ++i) {
        auto step = Step(objectsToShow[i]);
        co_await std::move(step);
    }
    auto last = Speech(finalText);
    co_await std::move(last);
    Parallel(ShowContinueRoutine());
    auto end = WaitContinue();
    co_await std::move(end);
    _busy.emplace();
    auto out = engine::FadeOut(gameObject()->ref(), 2);
    co_await std::move(out);
    engine::PlayerPrefs::SetString(thisTutorialName, kAlreadyDid);
    engine::PlayerPrefs::Save();
    _busy.reset();
    // Comes last because it switches off the object this routine runs on; the mark is saved and
    // the hold released before that.
    gameObject()->SetActive(false);
}

engine::Routine TutorialModals::Step(ObjectsToShow step) {
    auto speech = Speech(step.text);
    co_await std::move(speech);
    GameObject* element = step.rectTransform.get();
    // Without an element the step is just its text, and the tour goes on without waiting for a
    // press.
    if (!element) co_return;
    GameObject* copy = engine::Instantiate(element, objectsParent.get());
    copy->SetActive(true);
    currentObjectShowing = copy->ref();
    // Hides the active copy until its fade starts further down.
    engine::CanvasGroupOf(copy)->alpha = 0;
    auto* button = step.type == Type::NonButton ? nullptr : FirstButton(copy);
    if (step.type != Type::NonButton && !button)
        engine::Log::Warning("Tutorial step \"" + element->name +
                             "\" has no button; it runs as a plain step");
    Ref<TutorialModals> self(this);
    // A missing button falls back to the timer, or nothing would ever bring the continue button up
    // for this step.
    if (!button)
        Parallel(ShowAfterDelay(delayWhenNonButton));
    else if (step.type == Type::ButtonModalAPI)
        button->onClick.AddListener([self] {
            if (self) self->SetContinueToModal();
        });
    else
        button->onClick.AddListener([self] {
            if (self) self->ShowContinueButton();
        });
    // The hand is pointed at the copy; hand and copy fade in together.
    if (auto* hand = handParent ? handParent->GetComponent<engine::RectTransform>() : nullptr) {
        engine::Vector2 p{};
        // A copy without a RectTransform leaves p at (0, 0), which puts the hand unturned at the
        // origin.
        if (auto* r = copy->GetComponent<engine::RectTransform>()) p = r->anchoredPosition;
        // The angle runs from the y axis: p = (-60, 60) gives atan2 = -45 degrees, so the hand
        // turns by 45.
        hand->localRotation = engine::Quaternion::AroundZ(-std::atan2(p.x, p.y) * 180.0f / 3.14159265358979f);
        hand->anchoredPosition = p;
    }
    // Started before the copy's fade is awaited so that both overlap; awaiting the handle
    // afterwards covers whichever takes longer.
    auto handIn = StartRoutine(engine::FadeIn(handParent, 2, engine::FadeInput::FromStart));
    auto copyIn = engine::FadeIn(copy->ref(), 2, engine::FadeInput::FromStart);
    co_await std::move(copyIn);
    co_await handIn;
    auto wait = WaitContinue();
    co_await std::move(wait);
    // Not awaited, so the next text change begins while the old copy is still fading.
    Parallel(engine::FadeOutAndDestroy(currentObjectShowing));
}

// Takes the string by value, so the text outlives the suspension during the fade-out.
engine::Routine TutorialModals::Speech(std::string text) {
    auto out = engine::FadeOut(speechBubble, 5);
    co_await std::move(out);
    SetText(speechBubble, text);
    auto in = engine::FadeIn(speechBubble, 5, engine::FadeInput::FromStart);
    co_await std::move(in);
}

engine::Routine TutorialModals::WaitContinue() {
    // Raised only now, so earlier presses do not end this wait.
    pause = true;
    _busy.reset();
    co_await engine::WaitWhile([this] { return pause; });
}

engine::Routine TutorialModals::ShowContinueRoutine() {
    // Keeps the engine busy until the button is in, even though WaitContinue has released _busy
    // meanwhile.
    engine::Busy::Hold hold;
    Parallel(engine::FadeOut(handParent, 2));
    co_await engine::WaitForSeconds(0.7);
    if (continueButton) continueButton->SetActive(true);
    auto in = engine::FadeIn(continueButton, 2, engine::FadeInput::FromStart);
    co_await std::move(in);
}

engine::Routine TutorialModals::ShowAfterDelay(int milliseconds) {
    engine::Busy::Hold hold;
    // The double divisor keeps the fraction: 1500 becomes 1.5 seconds, where an integer division
    // would give 1.
    co_await engine::WaitForSeconds(milliseconds / 1000.0);
    if (continueButton) continueButton->SetActive(true);
    auto in = engine::FadeIn(continueButton, 2, engine::FadeInput::FromStart);
    co_await std::move(in);
}

engine::Routine TutorialModals::ContinueToModal() {
    engine::Busy::Hold hold;
    // Leaves time for the click to open its window.
    co_await engine::WaitForSeconds(0.1);
    auto* window = Kovalto::Manager::WindowManager::currentWindow();
    // With no open window there is no close to wait for, so the continue button comes at once.
    if (!window || window->isClosing()) {
        ShowContinueButton();
        co_return;
    }
    Ref<TutorialModals> self(this);
    Ref<Kovalto::Manager::Window> ref(window);
    // Shared so that the listener can read its own id, which is assigned after the lambda is
    // built, and remove itself after the first close.
    auto id = std::make_shared<int>(0);
    *id = window->OnCloseWindow.AddListener([self, ref, id] {
        if (self) self->ShowContinueButton();
        if (ref) ref->OnCloseWindow.RemoveListener(*id);
    });
}

} // namespace TutorialModals
