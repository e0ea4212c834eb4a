/*
 * Lays a guided tour over a scene that is already built. BuildTour creates a canvas with a dimming
 * layer, figures, a speech bubble and buttons, then gives TutorialManager their handles and the
 * list of steps. Each step's element is moved into a container at the same place among its
 * siblings. The tour object stays inactive until all fields are set, so the manager wakes with
 * everything in place.
 */
#include "content/scenes/Tours.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/localization/StringIds.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::Game;

// Above the home and map canvases, below the window canvas (10).
constexpr int kTourSortingOrder = 9;

// Returns the id and not the text: the manager is given ids, while the button labels call
// GetString at once.
LocalizeLanguage::StringID S(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id);
}

// Hides through the CanvasGroup and leaves the object active, so raising alpha is enough to show
// it. Raycasts are off as well, or an invisible element would still catch touches.
GameObject* Hidden(const std::string& name, GameObject* parent) {
    auto* object = GameObject::Create(name, parent);
    auto* group = object->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    return object;
}

GameObject* MakeButton(const std::string& name, GameObject* parent, const std::string& label) {
    auto* object = Hidden(name, parent);
    object->AddComponent<engine::Button>();
    GameObject::Create("Label", object)->AddComponent<engine::Text>(label);
    return object;
}

// Puts `element` in a new container at its place, so the tour can copy the container.
GameObject* Wrap(GameObject* element) {
    // Parent and index are read first, because adding the container changes the list. For an
    // element at 2 of five siblings, the container is added at the end and moved to 2, which
    // pushes the element to 3; moving the element inside then closes the gap, and the others keep
    // their old places.
    GameObject* parent = element->parent();
    int index = element->GetSiblingIndex();
    auto* container = GameObject::Create(element->name + "Step", parent);
    container->SetSiblingIndex(index);
    element->SetParent(container);
    return container;
}

} // namespace

// Each step's element must be non-null and is moved for good. `settingsButton` may be null, which
// leaves the manager's field unset.
TutorialModals::TutorialManager* BuildTour(const std::string& objectName, int initialTextId, int finalTextId,
                                           const std::vector<TourStep>& steps, GameObject* settingsButton) {
    auto* canvas = GameObject::Create("TutorialCanvas");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = kTourSortingOrder;
    canvas->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    canvas->AddComponent<engine::GraphicRaycaster>();

    auto* tour = GameObject::Create(objectName, canvas);
    tour->SetActive(false); // set up before it wakes
    tour->AddComponent<engine::RectTransform>()->Stretch();
    auto* group = tour->AddComponent<engine::CanvasGroup>();
    // Even once active, the tour is invisible and lets touches through, so the dimming layer
    // blocks nothing until this group is changed.
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    // The dimming layer takes every touch that misses the highlighted copy and the tour's buttons.
    auto* dim = GameObject::Create("Dim", tour);
    dim->AddComponent<engine::RectTransform>()->Stretch();
    dim->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    auto* objects = GameObject::Create("Objects", tour);
    auto* hand = Hidden("Hand", tour);
    hand->AddComponent<engine::RectTransform>();
    auto* cat = Hidden("CatKing", tour);
    cat->AddComponent<engine::Image>();
    auto* bubble = Hidden("SpeechBubble", tour);
    bubble->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 600};
    GameObject::Create("Text", bubble)->AddComponent<engine::Text>("");
    auto* next = MakeButton("Continue", tour, S(Ids::TourContinue).GetString());
    // Continue is now hidden twice, by its group and by being inactive, so showing it means
    // undoing both. Skip is hidden by its group alone, and the replay button only by being
    // inactive.
    next->SetActive(false);
    auto* skip = MakeButton("Skip", tour, S(Ids::TourSkip).GetString());
    auto* replay = GameObject::Create("StartTutorialButton", tour);
    replay->AddComponent<engine::Button>();
    GameObject::Create("Label", replay)->AddComponent<engine::Text>(S(Ids::TourReplayButton).GetString());
    replay->SetActive(false);

    auto* manager = tour->AddComponent<TutorialModals::TutorialManager>();
    manager->initialText = S(initialTextId);
    manager->finalText = S(finalTextId);
    manager->continueButtonText = S(Ids::TourContinue);
    manager->skipButtonText = S(Ids::TourSkip);
    manager->showTutorialButtonText = S(Ids::TourReplayLesson);
    manager->objectsParent = objects->ref();
    manager->continueButton = next->ref();
    manager->skipButton = skip->ref();
    manager->handParent = hand->ref();
    manager->catKing = cat->ref();
    manager->speechBubble = bubble->ref();
    manager->startTutorialButton = replay->ref();
    if (settingsButton) manager->settingsButton = settingsButton->ref();
    // Steps are stored in the order the caller gave them.
    for (const auto& step : steps) {
        TutorialModals::ObjectsToShow show;
        show.parentRectTransform = Wrap(step.element)->ref();
        show.type = step.type;
        show.text = S(step.textId);
        manager->objectsToShow.push_back(show);
    }
    tour->SetActive(true);
    return manager;
}

} // namespace Kovalto::Content
