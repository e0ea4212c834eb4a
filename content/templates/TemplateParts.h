#pragma once
// Small pieces the window templates are built from: a text of tag "API" or of the game's tag, a
// text object and a button with its label.
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"

#include <string>

namespace Kovalto::Content::Parts {

inline LocalizeLanguage::StringID ApiId(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::API::kTag), id);
}
inline std::string ApiText(int id) {
    return ApiId(id).GetString();
}
// A text of the game's own tag.
inline std::string GameText(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::Game::kTag), id).GetString();
}

inline engine::Text* AddText(const std::string& name, engine::GameObject* parent, const std::string& text) {
    return engine::GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

// The label is a child "Label", what the screen dump reads as the button's text.
inline engine::Button* AddButton(const std::string& name, engine::GameObject* parent,
                                 const std::string& label) {
    auto* object = engine::GameObject::Create(name, parent);
    auto* button = object->AddComponent<engine::Button>();
    AddText("Label", object, label);
    return button;
}

} // namespace Kovalto::Content::Parts
