/*
 * Builds the popup and the loading overlay as object trees and registers both builders by name.
 * Small helpers make a sized node, a text and a button; the builders combine them and store the
 * pieces in fields of the components on the root. The popup's header, message and button caption
 * and the overlay's texts start empty. Registration passes the builder functions, not finished
 * trees.
 */
#include "content/templates/Templates.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/tutorials/HelpPages.h"
#include "src/ui/LoadingComponent.h"
#include "src/ui/Popup.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

// Adds the RectTransform itself, so code that gets a node from here can fetch that component
// without checking for it, as BuildLoadingTemplate does.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 size) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>()->sizeDelta = size;
    return go;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                    float fontSize) {
    auto* t = Node(name, parent, {800, 80})->AddComponent<engine::Text>(text);
    t->fontSize = fontSize;
    return t;
}

// The caption is a child of the object that carries the image, so the white text belongs to the
// green button and moves with it.
engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, const std::string& label) {
    auto* go = Node(name, parent, {320, 120});
    go->AddComponent<engine::Image>()->color = {0.16f, 0.62f, 0.31f, 1};
    auto* b = go->AddComponent<engine::Button>();
    Label("Text", go, label, 40)->color = engine::Color::white();
    return b;
}

} // namespace

engine::GameObject* BuildPopupTemplate(engine::GameObject* parent) {
    auto* root = Node("Popup", parent, {900, 700});
    root->AddComponent<engine::Image>()->color = engine::Color::white();
    auto* window = root->AddComponent<Manager::Window>();
    auto* popup = root->AddComponent<Manager::Popup::Popup>();
    popup->headerText = Label("Header", root, "", 56);
    popup->menssageText = Label("Menssage", root, "", 40);
    auto* row = Node("Buttons", root, {860, 140});
    // Children of this row are laid out side by side. The button template is made inside it, while
    // the close button hangs off the root and stays out of the layout.
    row->AddComponent<engine::LayoutGroup>()->axis = engine::LayoutAxis::Horizontal;
    popup->buttonTemplate = MakeButton("Button", row, "");
    popup->closeButton = MakeButton("CloseButton", root, "X");
    popup->window = window;
    return root;
}

engine::GameObject* BuildLoadingTemplate(engine::GameObject* parent) {
    auto* root = Node("Loading", parent, {1080, 1920});
    // Must follow Node, which added the component fetched here.
    root->GetComponent<engine::RectTransform>()->Stretch();
    auto* background = root->AddComponent<engine::Image>();
    background->color = engine::Color::black().WithAlpha(0.6f);
    background->raycastTarget = true; // blocks touches while busy
    auto* spinner = Node("Spinner", root, {160, 160})->AddComponent<engine::Image>();
    spinner->color = engine::Color::white();
    auto* loading = root->AddComponent<LoadingComponent>();
    auto* text = Label("Text", root, "", 40);
    text->color = engine::Color::white();
    loading->loadingText = text;
    auto* tip = Label("Tip", root, "", 36);
    tip->color = engine::Color::white();
    root->AddComponent<Tutorials::TipsGames>()->Txt_TipStatus = engine::Ref<engine::Text>(tip);
    return root;
}

void RegisterTemplates() {
    UI::WindowTemplates::Register("Popup", BuildPopupTemplate);
    UI::WindowTemplates::Register("Loading", BuildLoadingTemplate);
}

} // namespace Kovalto::Content
