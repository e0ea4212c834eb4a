#include "content/Content.h"

#include "content/scenes/AdsScreens.h"
#include "content/scenes/LoadScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/MapScene.h"
#include "content/scenes/StartScene.h"
#include "content/templates/AccountWindows.h"
#include "content/templates/CashOutWindows.h"
#include "content/templates/ConnectionWindow.h"
#include "content/templates/InviteWindows.h"
#include "content/templates/OfferWindows.h"
#include "content/templates/ProductsWindows.h"
#include "content/templates/RateUsWindow.h"
#include "content/templates/RegisterWindows.h"
#include "content/templates/RewardsWindows.h"
#include "content/templates/ScreensWindows.h"
#include "content/templates/StatementWindow.h"
#include "content/templates/Templates.h"
#include "engine/Scene.h"
#include "src/core/Launcher.h"
#include "src/events/LogEvents.h"
#include "src/invites/DynamicLinkManager.h"
#include "src/remote/InAppUpdate.h"
#include "src/remote/LevelbundleManager.h"
#include "src/ui/WindowTemplates.h"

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
    UI::WindowTemplates::Register("RateUsModal", BuildRateUsWindow);
    // Below platform level 14 the start-up waits for the store's update check.
    Launcher::updateModule() = {[] { return InAppUpdate::CheckForUpdate(); }, [] { return InAppUpdate::IsUpdate; }};
    // The match-3 module sets up with the level pack update and asks the pack for levels first.
    LevelbundleManager::InstallModuleHooks();
    // The engine starts the analytics log listener right after the first scene has loaded (it
    // registers once per process, so later loads change nothing).
    engine::SceneManager::AddSceneLoaded([](engine::Scene*) { LogEvents::Initialize(); });
    UI::WindowTemplates::Register("RegisterUserForm", BuildRegisterUserForm);
    UI::WindowTemplates::Register("ResendRegisterWindow", BuildResendRegisterWindow);
    UI::WindowTemplates::Register("WarningRegisterModal", BuildWarningRegisterModal);
    UI::WindowTemplates::Register("ProductsWindow", BuildProductsWindow);
    UI::WindowTemplates::Register("ProductsFormWindow", BuildProductsFormWindow);
    UI::WindowTemplates::Register("MeetOtherGamesModal", BuildMeetOtherGamesWindow);
    RegisterRewardsWindows();
    RegisterCashOutWindows();
    RegisterAccountWindows();
    RegisterInviteWindows();
    // The engine starts the deep-link router before the first scene loads.
    Invites::DynamicLinkManager::Initialize();
    RegisterOfferWindows();
    RegisterScreensWindows();
}

} // namespace Kovalto::Content
