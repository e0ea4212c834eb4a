#include "content/scenes/StartScene.h"

#include "engine/GameObject.h"
#include "src/core/Launcher.h"

namespace Kovalto::Content {

void BuildStartScene() {
    auto* obj = engine::GameObject::Create("Launcher");
    obj->AddComponent<Kovalto::Launcher>();
}

} // namespace Kovalto::Content
