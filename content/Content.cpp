#include "content/Content.h"

#include "content/scenes/MainScene.h"
#include "content/scenes/StartScene.h"
#include "engine/Scene.h"

namespace Kovalto::Content {

void Install() {
    engine::SceneManager::SetBuildList({
        {"Start", BuildStartScene},
        {"main", BuildMainScene},
    });
}

} // namespace Kovalto::Content
