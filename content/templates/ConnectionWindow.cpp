/*
 * Builds the window for a lost connection, with a fixed header and a message line that
 * ConnectionModal holds a pointer to.
 */
#include "content/templates/ConnectionWindow.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "src/backend/ConnectionModal.h"
#include "src/backend/ConnectionModalManager.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {

engine::GameObject* BuildConnectionWindow(engine::GameObject* parent) {
    auto* root = engine::GameObject::Create(Networking::ConnectionModalManager::kModalName, parent);
    root->AddComponent<Manager::Window>();
    engine::GameObject::Create("Header", root)->AddComponent<engine::Text>("Sem conexão com a internet");
    auto* modal = root->AddComponent<Networking::ConnectionModal>();
    // Created empty: the line is ConnectionModal's to write. The builder adds no close button.
    modal->text = engine::GameObject::Create("Text", root)->AddComponent<engine::Text>();
    return root;
}

} // namespace Kovalto::Content
