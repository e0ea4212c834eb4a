#include "content/templates/RateUsWindow.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/remote/RateUsModal.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::Game;

std::string T(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label) {
    auto* object = GameObject::Create(name, parent);
    GameObject::Create("Label", object)->AddComponent<engine::Text>(label);
    return object->AddComponent<engine::Button>();
}

} // namespace

GameObject* BuildRateUsWindow(GameObject* parent) {
    auto* root = GameObject::Create("RateUsModal", parent);
    root->AddComponent<Manager::Window>();
    GameObject::Create("Header", root)->AddComponent<engine::Text>(T(Ids::RateUsHeader));
    GameObject::Create("Message", root)->AddComponent<engine::Text>(T(Ids::RateUsMessage));
    auto* modal = root->AddComponent<RateUsModal>();
    modal->rateButton = AddButton("RateNow", root, T(Ids::RateUsNow));
    modal->notNowButton = AddButton("NotNow", root, T(Ids::RateUsLater));
    return root;
}

} // namespace Kovalto::Content
