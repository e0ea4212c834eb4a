#include "content/scenes/StartScene.h"

#include "content/templates/OfferWindows.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "src/ads/AdsManager.h"
#include "src/core/Launcher.h"
#include "src/invites/DynamicLinkInviteManager.h"
#include "src/remote/CloudInit.h"
#include "src/remote/CloudRemoteConfigManager.h"

namespace Kovalto::Content {

void BuildStartScene() {
    auto* obj = engine::GameObject::Create("Launcher");
    obj->AddComponent<Kovalto::Launcher>();
    engine::GameObject::Create("AdsManager")->AddComponent<Kovalto::Ads::AdsManager>();

    // The manager wakes before CloudInit starts, so it is subscribed before the check is made.
    auto* remote = engine::GameObject::Create("CloudRemoteConfigManager");
    auto* manager = remote->AddComponent<Kovalto::CloudRemoteConfigManager>();
    if (auto j = engine::Resources::LoadJson(RemoteConfigDefaults::kPath)) {
        auto defaults = RemoteConfigDefaults::FromJson(*j);
        manager->paramRemoteInts = std::move(defaults.paramRemoteInts);
        manager->paramRemoteStrings = std::move(defaults.paramRemoteStrings);
        manager->paramRemoteBool = std::move(defaults.paramRemoteBool);
    } else {
        engine::Log::Error(std::string("The remote parameters' defaults are missing: ") + RemoteConfigDefaults::kPath);
    }
    engine::GameObject::Create("CloudInit")->AddComponent<Kovalto::CloudInit>();
    // The invite-link receiver, kept for the whole run (the one made by a later start gives way).
    engine::GameObject::Create("DynamicLinkInviteManager")->AddComponent<Kovalto::Invites::DynamicLinkInviteManager>();
    AddNotificationManager();
}

} // namespace Kovalto::Content
