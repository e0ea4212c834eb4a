/*
 * Builds the help, FAQ, settings and purpose windows in code and registers each under its name. A
 * builder creates the objects, puts them into their starting state and passes references to the
 * screen component that runs the window. Most captions are looked up once during the build, but
 * the help pages are handed over as string ids. The starting states matter: the tick is hidden
 * while OK is locked, and the help window has no way back from its first page.
 */
#include "content/templates/ScreensWindows.h"

#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/screens/PanelScrollingFAQ.h"
#include "src/screens/PurposeManager.h"
#include "src/screens/SettingsManager.h"
#include "src/tutorials/HelpPages.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::Game;

constexpr auto T = Parts::GameText;
using Parts::AddButton;

GameObject* BuildGameStartMessage(GameObject* parent) {
    auto* root = GameObject::Create(Screens::PurposeManager::kWindowName, parent);
    root->AddComponent<Manager::Window>();
    GameObject::Create("Header", root)->AddComponent<engine::Text>(T(Ids::PurposeHeader));
    GameObject::Create("Message", root)->AddComponent<engine::Text>(T(Ids::PurposeMessage));
    auto* message = root->AddComponent<Screens::MainPurposeMessage>();
    // The box reads "✓ Li e concordo" once ticked.
    auto* agree = GameObject::Create("Agree", root);
    auto* check = GameObject::Create("CheckMark", agree);
    check->AddComponent<engine::Text>("✓");
    // Hidden to match the locked OK button below; the two must start out in agreement, with no
    // tick and no consent.
    check->SetActive(false);
    GameObject::Create("Label", agree)->AddComponent<engine::Text>(T(Ids::PurposeAgree));
    // The button is on the parent of the mark and the label, so the mark can be switched without
    // touching the object that takes the press.
    auto* box = agree->AddComponent<engine::Button>();
    auto* hint = GameObject::Create("AgreeHint", root);
    // The animator is created but held still. The message component gets the whole hint object and
    // can reach the animator through it.
    hint->AddComponent<engine::Animator>()->SetEnabled(false);
    auto* ok = AddButton("OK", root, T(Ids::PurposeOk));
    // Blocks the way on until something sets it back to true; the message component holds both
    // this button and the tick box.
    ok->interactable = false;
    message->checkMark = check->ref();
    message->agreeMsg = hint->ref();
    message->buttonOk = engine::Ref<engine::Button>(ok);
    message->checkButton = engine::Ref<engine::Button>(box);
    return root;
}

// A switch reads "Música" and, while off, "Música Desligado".
engine::Button* AddSwitch(const std::string& name, GameObject* parent, const std::string& label,
                          engine::Ref<GameObject>* offOut) {
    // Gives back two things: the button as the result and the "Off" marker through offOut, which
    // must point to a valid reference.
    auto* button = AddButton(name, parent, label);
    // The marker is not hidden here, because this function does not know whether the setting is
    // on.
    auto* off = GameObject::Create("Off", button->gameObject());
    off->AddComponent<engine::Text>(T(Ids::Off));
    *offOut = off->ref();
    return button;
}

GameObject* BuildSettingsModal(GameObject* parent) {
    auto* root = GameObject::Create(Screens::SettingsManager::kWindowName, parent);
    auto* window = root->AddComponent<Manager::Window>();
    GameObject::Create("Title", root)->AddComponent<engine::Text>(T(Ids::SettingsTitle));
    auto* settings = root->AddComponent<Screens::SettingsManager>();
    // The call writes musicOff while its result goes into musicButton, so the settings component
    // has to be added before the switches are made.
    settings->musicButton =
        engine::Ref<engine::Button>(AddSwitch("Music", root, T(Ids::Music), &settings->musicOff));
    settings->soundButton =
        engine::Ref<engine::Button>(AddSwitch("Sound", root, T(Ids::Sound), &settings->soundOff));
    settings->tutorialButton =
        engine::Ref<engine::Button>(AddButton("Tutorial", root, T(Ids::ReplayTutorial)));
    // Back belongs to the settings component, while the X below belongs to the window component.
    settings->backButton = engine::Ref<engine::Button>(AddButton("Back", root, T(Ids::Back)));
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, "X"));
    return root;
}

GameObject* BuildFAQModal(GameObject* parent) {
    auto* root = GameObject::Create("FAQModal", parent);
    auto* window = root->AddComponent<Manager::Window>();
    GameObject::Create("Title", root)->AddComponent<engine::Text>(T(Ids::FaqTitle));
    auto* panel = GameObject::Create("Panel", root);
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {900, 1200};
    // The items, made from these two for each question.
    auto* question = AddButton("Question", panel, "")->gameObject();
    // Both item templates lie in the panel that is also passed as chargePainel, so they are
    // switched off to keep blank items out of the list.
    question->SetActive(false);
    auto* answer = GameObject::Create("Answer", panel);
    GameObject::Create("Text", answer)->AddComponent<engine::Text>("");
    answer->SetActive(false);
    auto* faq = panel->AddComponent<Screens::PanelScrollingFAQ>();
    faq->questionPrefab = question->ref();
    faq->answerPrefab = answer->ref();
    faq->chargePainel = engine::Ref<engine::RectTransform>(rect);
    // Placed on the root and not in the panel, which keeps it apart from the questions and
    // answers.
    auto* policy = AddButton("PrivacyPolicy", root, T(Ids::PrivacyPolicy));
    faq->privacyButton = engine::Ref<engine::Button>(policy);
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, "X"));
    return root;
}

GameObject* BuildHelpModal(GameObject* parent) {
    auto* root = GameObject::Create("HelpModal", parent);
    auto* window = root->AddComponent<Manager::Window>();
    GameObject::Create("Title", root)->AddComponent<engine::Text>(T(Ids::HelpTitle));
    auto* pages = root->AddComponent<Tutorials::ModalTextManager>();
    pages->txtModal =
        engine::Ref<engine::Text>(GameObject::Create("Page", root)->AddComponent<engine::Text>(""));
    // The order of the ids is the order of the pages. Ids are stored instead of text, so a page's
    // wording can be looked up when it is needed; the page label starts empty.
    for (int id : {Ids::HelpPage1, Ids::HelpPage2, Ids::HelpPage3})
        pages->pages.push_back(LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id));
    auto* previous = AddButton("Previous", root, T(Ids::PreviousPage));
    previous->gameObject()->SetActive(false); // the window opens on its first page
    // Index 0 is previous and index 1 is next. Only the first is hidden at the start, as there are
    // further pages to go to.
    pages->btnNav[0] = engine::Ref<engine::Button>(previous);
    pages->btnNav[1] = engine::Ref<engine::Button>(AddButton("Next", root, T(Ids::NextPage)));
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, "X"));
    return root;
}

} // namespace

void RegisterScreensWindows() {
    // The names of the help and FAQ windows are repeated as literals in their builders and must
    // match them; the other two come from a shared constant.
    UI::WindowTemplates::Register("HelpModal", BuildHelpModal);
    UI::WindowTemplates::Register("FAQModal", BuildFAQModal);
    UI::WindowTemplates::Register(Screens::SettingsManager::kWindowName, BuildSettingsModal);
    UI::WindowTemplates::Register(Screens::PurposeManager::kWindowName, BuildGameStartMessage);
}

} // namespace Kovalto::Content
