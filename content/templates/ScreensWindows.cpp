#include "content/templates/ScreensWindows.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/screens/PurposeManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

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
    check->SetActive(false);
    GameObject::Create("Label", agree)->AddComponent<engine::Text>(T(Ids::PurposeAgree));
    auto* box = agree->AddComponent<engine::Button>();
    auto* hint = GameObject::Create("AgreeHint", root);
    hint->AddComponent<engine::Animator>()->SetEnabled(false);
    auto* ok = AddButton("OK", root, T(Ids::PurposeOk));
    ok->interactable = false;
    message->checkMark = check->ref();
    message->agreeMsg = hint->ref();
    message->buttonOk = engine::Ref<engine::Button>(ok);
    message->checkButton = engine::Ref<engine::Button>(box);
    return root;
}

} // namespace

void RegisterScreensWindows() {
    UI::WindowTemplates::Register(Screens::PurposeManager::kWindowName, BuildGameStartMessage);
}

} // namespace Kovalto::Content
