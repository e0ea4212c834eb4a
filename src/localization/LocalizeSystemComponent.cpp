/*
 * Finds the label on its own object on waking and, on each enable, writes the text of `stringID`
 * and the font of `fontID` into it, each behind its own switch. With no label found and `typeText`
 * left at None, the writes do nothing.
 */
#include "src/localization/LocalizeSystemComponent.h"

#include "engine/GameObject.h"

namespace Kovalto {

void LocalizeSystemComponent::Awake() {
    if (auto* label = GetComponent<engine::TextMeshProUGUI>()) {
        textField = engine::Ref<engine::Text>(label);
        typeText = TypeText::RichText;
    }
}

void LocalizeSystemComponent::OnEnable() {
    if (setStringID) SetLanguage();
    if (setFontID) SetFontAsset();
}

void LocalizeSystemComponent::SetLanguage() { Write(stringID.GetString()); }

void LocalizeSystemComponent::SetLanguage(SystemLanguage systemLanguage) { Write(stringID.GetString(systemLanguage)); }

void LocalizeSystemComponent::Write(const std::string& text) {
    if (typeText == TypeText::None) return;
    if (auto* field = textField.get()) field->text = text;
}

void LocalizeSystemComponent::SetFontAsset() {
    if (typeText != TypeText::RichText) return;
    auto* field = textField.get();
    if (!field) return;
    std::string font = fontID.GetFont();
    // An empty font name keeps the font the field already has, whereas Write() also stores an
    // empty text.
    if (!font.empty()) field->font = font;
}

void LocalizeSystemComponent::RemapRefs(const engine::RefRemapper& remap) {
    remap(textField);
}

} // namespace Kovalto
