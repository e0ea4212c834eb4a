/*
 * Builds the daily challenge, offerwall and multiplier windows in code, along with the home screen
 * objects that go with them. Each window builder creates a root under the given parent, adds the
 * window component and the window's own controller, and hands that controller pointers to the
 * labels and buttons made around it. Registration ties a builder to a window name, and the home
 * screen's offerwall button later asks the window manager for the same name. The daily challenge
 * and the multiplier timer instead live on holder objects under the home screen.
 */
#include "content/templates/OfferWindows.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/Table.h"
#include "src/core/Timer.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/offers/DailyChallenge.h"
#include "src/offers/MultiplierPointsManager.h"
#include "src/offers/MultiplierPointsModalManager.h"
#include "src/offers/MultiplierPointsPushNotificationEvent.h"
#include "src/offers/OfferWallManager.h"
#include "src/push/MirelNotificationManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

// Callers receive plain text and not the id, so a label filled from it holds the wording looked up
// when its window was built.
std::string T(int id) { return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString(); }

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

// The caption sits on a child named "Label". The result is the button component, so callers that
// want to hide or extend the button go through its gameObject().
engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label) {
    auto* button = GameObject::Create(name, parent)->AddComponent<engine::Button>();
    AddText("Label", button->gameObject(), label);
    return button;
}

GameObject* BuildDailyChallengeModal(GameObject* parent) {
    auto* root = GameObject::Create(DailyChallenge::kWindowName, parent);
    // The window pointer is not kept: the close button of this window goes to the modal, while the
    // two other builders give theirs to the window component.
    root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::DailyChallengeTitle));
    auto* modal = root->AddComponent<DailyChallangeModal>();
    // Both labels start empty because no challenge is known while the window is built; the modal
    // holds the pointers through which they can be filled.
    modal->description = AddText("Description", root, "");
    modal->points = AddText("Points", root, "");
    modal->yesButton = AddButton("Yes", root, T(Ids::DailyChallengeYes));
    modal->noButton = AddButton("No", root, T(Ids::DailyChallengeNo));
    // The challenge's own buttons close it once the answer is stored.
    modal->closeButton = AddButton("Close", root, T(Ids::Close));
    return root;
}

GameObject* BuildOfferWallModal(GameObject* parent) {
    auto* root = GameObject::Create(OfferWallManager::kWindowName, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::OfferWallTitle));
    auto* painel = GameObject::Create("Painel", root);
    auto* rect = painel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {1000, 1400};
    auto* none = GameObject::Create("NoOffers", painel);
    AddText("Text", none, T(Ids::OfferWallEmpty));
    // The empty notice and the list both start hidden, so neither is on view until one is switched
    // on; the manager gets a reference to each.
    none->SetActive(false);
    auto* offers = GameObject::Create("Offers", painel);
    offers->SetActive(false);
    auto* content = GameObject::Create("Rows", offers);
    auto* table = offers->AddComponent<Table>();
    table->content = content;
    auto* templ = GameObject::Create("CampaignTemplate", content);
    auto* row = templ->AddComponent<Row>();
    templ->AddComponent<engine::Button>();
    // The order of the pushes fixes the indices: texts[0] is "Texts", texts[1] is "Points" and
    // images[0] is the picture. Code that fills a row by index depends on it.
    row->texts.push_back(AddText("Texts", templ, ""));
    row->texts.push_back(AddText("Points", templ, ""));
    row->images.push_back(GameObject::Create("Image", templ)->AddComponent<engine::Image>());
    table->templateRows.push_back(row);
    // The template lies under the table's own content object, so left active it would show as a
    // blank row.
    templ->SetActive(false);

    // Set up before it is enabled: the list is read each time the window shows.
    root->SetActive(false);
    auto* manager = root->AddComponent<OfferWallManager>();
    manager->popupName = "Popup";
    manager->table = table;
    manager->painel = rect;
    manager->notOffersShowObject = none->ref();
    manager->offersShowObject = offers->ref();
    root->SetActive(true);
    window->closeButton = AddButton("Close", root, T(Ids::Close));
    return root;
}

GameObject* BuildMultiplierPointsModal(GameObject* parent) {
    auto* root = GameObject::Create("MultiplierPointsModal", parent);
    auto* window = root->AddComponent<Manager::Window>();
    auto* modal = root->AddComponent<MultiplierPointsModalManager>();
    modal->header = AddText("Header", root, "");
    modal->description = AddText("Description", root, "");
    modal->timeDuration = AddText("TimeDuration", root, "");
    window->closeButton = AddButton("Close", root, T(Ids::MultiplierOk));
    return root;
}

} // namespace

void RegisterOfferWindows() {
    UI::WindowTemplates::Register(DailyChallenge::kWindowName, BuildDailyChallengeModal);
    UI::WindowTemplates::Register(OfferWallManager::kWindowName, BuildOfferWallModal);
    // This name is a literal here and again in the builder, while the other two windows share a
    // constant, so both places have to change together.
    UI::WindowTemplates::Register("MultiplierPointsModal", BuildMultiplierPointsModal);
    MultiplierPointsPushNotificationEvent::InstallMultiplierSource();
}

void AddOfferEntryPoints(GameObject* home) {
    AddButton("Offers", home, T(Ids::HomeOffers))->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), OfferWallManager::kWindowName, false, false);
    });
    // Each press starts the day's challenge afresh: it opens the window only when one is offered.
    auto* challenges = GameObject::Create("DailyChallenges", home);
    AddButton("DailyChallenge", home, T(Ids::HomeDailyChallenge))
        ->onClick.AddListener([holder = challenges->ref()] {
            // The listener keeps a reference instead of the raw pointer, so a press after the
            // holder is gone ends here.
            if (!holder) return;
            // The previous press's flow has ended or is replaced by this one.
            for (auto* old : holder->GetComponentsInChildren<DailyChallenge>(true)) engine::Destroy(old->gameObject());
            // Created under the holder because that is where the next press searches for old
            // challenges to destroy.
            GameObject::Create("DailyChallenge", holder.get())->AddComponent<DailyChallenge>();
        });

    auto* holder = GameObject::Create("MultiplierPoints", home);
    // The holder stays off until the timer is assigned to the manager, the same order as in the
    // offerwall, so that the manager is not enabled with multTimer still unset.
    holder->SetActive(false);
    auto* timerObject = GameObject::Create("MultiplierTimer", holder);
    auto* timer = timerObject->AddComponent<Timer>();
    timer->timeText = AddText("Text", timerObject, "");
    auto* manager = holder->AddComponent<MultiplierPointsManager>();
    manager->multTimer = timer;
    holder->SetActive(true);
}

void AddNotificationManager() {
    // No parent is passed, so the object does not hang under a screen that could take it down with
    // it.
    GameObject::Create("MirelNotificationManager")->AddComponent<Notification::MirelNotificationManager>();
}

} // namespace Kovalto::Content
