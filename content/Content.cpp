#include "content/Content.h"

#include "content/scenes/MainScene.h"
#include "engine/Scene.h"

namespace Kovalto::Content {

void Install() {
    engine::SceneManager::SetBuildList({
        {"Start", [] {}},
        {"main", BuildMainScene},
    });
}

} // namespace Kovalto::Content
