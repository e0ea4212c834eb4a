#include "content/Content.h"

#include "content/scenes/MainScene.h"
#include "content/scenes/StartScene.h"
#include "content/scenes/MapScene.h"
#include "content/scenes/LoadScene.h"
#include "content/templates/ConnectionWindow.h"
#include "content/templates/StatementWindow.h"
#include "content/templates/Templates.h"
#include "src/ui/WindowTemplates.h"
#include "engine/Scene.h"

namespace Kovalto::Content {

void Install() {
    engine::SceneManager::SetBuildList({
        {"Start", BuildStartScene},
        {"main", BuildMainScene},
        {"game", BuildMapScene},
        {"LoadScene", BuildLoadScene},
    });
    RegisterTemplates();
    UI::WindowTemplates::Register("ExtractPointsWindow", BuildStatementWindow);
    UI::WindowTemplates::Register("ConnectionFailedModal", BuildConnectionWindow);
}

} // namespace Kovalto::Content
