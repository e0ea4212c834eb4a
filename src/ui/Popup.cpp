/*
 * Fills one reusable popup from a style and shows it through its Window. Prepare does its work
 * once, on waking or on the first SetValues or Show, whichever comes first. Each SetValues then
 * replaces the texts and buttons, while Show and Close pass on to the window.
 */
#include "src/ui/Popup.h"

#include "engine/GameObject.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::Manager::Popup {

void Popup::Awake() {
    Prepare();
}

void Popup::Prepare() {
    if (_prepared) return;
    _prepared = true;
    window = engine::Ref<Window>(GetComponent<Window>());
    // The same instance is filled again later, so closing must only hide it.
    if (window) window->destroyOnClose = false;
    if (closeButton) {
        engine::Ref<Popup> self(this);
        _closeListener = closeButton->onClick.AddListener([self] {
            if (self && self->window) self->window->Close();
        });
    }
    if (buttonTemplate) buttonTemplate->gameObject()->SetActive(false);
}

void Popup::RemapRefs(const engine::RefRemapper& map) {
    map(headerText);
    map(menssageText);
    map(buttonTemplate);
    UI::DropCopiedListener(map, closeButton, _closeListener);
    // A copy has to find its own window and add its own close listener, so it starts unprepared
    // and without buttons.
    _prepared = false;
    buttons.clear();
    map(window);
}

void Popup::SetValues(const PopupStyle& style) {
    Prepare();
    if (headerText) headerText->text = style.header;
    if (menssageText) menssageText->text = style.menssage;
    for (auto& b : buttons)
        if (b) {
            b->gameObject()->SetActive(false); // gone from the screen now, destroyed at the end of the frame
            engine::Destroy(b->gameObject());
        }
    buttons.clear();
    if (!buttonTemplate) return;
    engine::GameObject* source = buttonTemplate->gameObject();
    for (const ButtonStyle& bs : style.buttonsStyle) {
        engine::GameObject* copy = engine::Instantiate(source, source->parent());
        copy->name = source->name;
        auto* button = copy->GetComponent<engine::Button>();
        // The copy runs its style's action alone, not what the template button had.
        button->onClick.RemoveAllListeners();
        // Captured by copy, since the style may be gone when the button is pressed.
        button->onClick.AddListener([action = bs.action] { action.Invoke(); });
        if (engine::GameObject* label = copy->Find("Text"))
            if (auto* text = label->GetComponent<engine::Text>()) text->text = bs.nameButton.GetString();
        // The template is hidden, so its copy has to be switched on.
        copy->SetActive(true);
        buttons.push_back(engine::Ref<engine::Button>(button));
    }
}

void Popup::Show() {
    Prepare();
    if (window) window->Show(false);
}

void Popup::Close() {
    if (window) window->Close();
}

} // namespace Kovalto::Manager::Popup
