#pragma once
// A screen's guided tour: a mascot explains the screen's elements one after another, each shown as
// a highlighted copy above a dimming layer with a pointing hand; the player goes on with the
// continue button or by using the copy. It runs by itself the first time the screen shows (the
// "already done" state is a preference under the tour key), can be skipped, and ends teaching that
// the settings window replays it.
#include "engine/Busy.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "src/localization/StringID.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
}

namespace Kovalto::TutorialModals {

struct ObjectsToShow {
    enum class Type { Button = 0, ButtonModalAPI = 1, NonButton = 2 };
    // The container of the real element; its first child is the element itself.
    engine::Ref<engine::GameObject> parentRectTransform;
    Type type = Type::NonButton;
    LocalizeLanguage::StringID text;
};

class TutorialManager : public engine::ComponentOf<TutorialManager> {
public:
    static constexpr const char* kFirstTime = "FirstTime";
    static constexpr const char* kAlreadyDid = "AlreadyDid";

    LocalizeLanguage::StringID initialText, finalText;
    LocalizeLanguage::StringID continueButtonText;
    LocalizeLanguage::StringID skipButtonText; // the skip button's own label is set in the scene
    LocalizeLanguage::StringID showTutorialButtonText;
    std::vector<ObjectsToShow> objectsToShow;
    float delayWhenNonButton = 1.5f;
    engine::Ref<engine::GameObject> objectsParent;
    engine::Ref<engine::GameObject> continueButton, skipButton, handParent, catKing, speechBubble;
    engine::Ref<engine::GameObject> startTutorialButton;
    engine::Ref<engine::GameObject> settingsButton;
    engine::Ref<engine::GameObject> currentObjectShowing;
    std::string thisTutorialName;
    bool pause = false;
    engine::RoutineHandle tutorial;

    static bool& tutorialIsPlayng();
    static TutorialManager* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // Scene name, "_", parent name, "_Tutorial_", own name.
    std::string TourKey() const;
    void StartTutorial();
    void StopTutorial();
    void PressContinue();
    void ShowContinueButton();
    void SetContinueToModal();

private:
    engine::Routine Tutorial();
    engine::Routine WaitTreat(ObjectsToShow step);
    engine::Routine SetNewSpeechText(LocalizeLanguage::StringID text);
    engine::Routine WaitContinue();
    engine::Routine ShowContinueRoutine();
    engine::Routine ShowAfterDelay(float seconds);
    engine::Routine HideContinue();
    engine::Routine ContinueToModal();
    engine::Routine Skip();
    engine::Routine FinishTutorial();
    void SetHand(engine::GameObject* target);
    void ShowRealElements(bool show);
    void Parallel(engine::Routine&& routine) { StartRoutine(std::move(routine)); }

    // Held while the tour changes the screen, so the console prints it once the tour waits.
    struct BusyWhile {
        std::optional<engine::Busy::Hold> hold;
        BusyWhile() = default;
        BusyWhile(const BusyWhile&) {} // a copy holds nothing
        void emplace() {
            if (!hold) hold.emplace();
        }
        void reset() { hold.reset(); }
    } _busy;
    bool _running = false;
    int _continueListener = 0;
};

} // namespace Kovalto::TutorialModals
