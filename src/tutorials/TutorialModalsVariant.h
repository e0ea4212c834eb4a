#pragma once
// The older guided tour (namespace TutorialModals): plain texts, no skip and no replay, the real
// elements stay shown, and each step copies the element itself. Its key has no object name.
#include "engine/Busy.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "src/tutorials/TutorialManager.h"

#include <optional>
#include <string>
#include <vector>

namespace TutorialModals {

struct ObjectsToShow {
    engine::Ref<engine::GameObject> rectTransform; // the element itself
    Kovalto::TutorialModals::ObjectsToShow::Type type =
        Kovalto::TutorialModals::ObjectsToShow::Type::NonButton;
    std::string text;
};

class TutorialModals : public engine::ComponentOf<TutorialModals> {
public:
    std::string initialText, finalText;
    std::vector<ObjectsToShow> objectsToShow;
    int delayWhenNonButton = 1500; // milliseconds
    engine::Ref<engine::GameObject> objectsParent;
    engine::Ref<engine::GameObject> continueButton, handParent, catKing, speechBubble;
    engine::Ref<engine::GameObject> currentObjectShowing;
    std::string thisTutorialName;
    bool pause = false;

    void Awake() override;
    void OnEnable() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // Scene name, "_", parent name, "_Tutorial".
    std::string TourKey() const;
    void PressContinue();
    void ShowContinueButton();
    void SetContinueToModal();

private:
    engine::Routine Tutorial();
    engine::Routine Step(ObjectsToShow step);
    engine::Routine Speech(std::string text);
    engine::Routine WaitContinue();
    engine::Routine ShowContinueRoutine();
    engine::Routine ShowAfterDelay(int milliseconds);
    engine::Routine ContinueToModal();
    void Parallel(engine::Routine&& routine) { StartRoutine(std::move(routine)); }

    struct BusyWhile {
        std::optional<engine::Busy::Hold> hold;
        BusyWhile() = default;
        BusyWhile(const BusyWhile&) {}
        void emplace() {
            if (!hold) hold.emplace();
        }
        void reset() { hold.reset(); }
    } _busy;
};

} // namespace TutorialModals
