#include "content/scenes/MainScene.h"

#include "engine/GameObject.h"

namespace Kovalto::Content {

void BuildMainScene() {
    // FIXME: the home screen's widgets arrive with the screens; for now the scene only names itself.
    engine::GameObject::Create("Home");
}

} // namespace Kovalto::Content
