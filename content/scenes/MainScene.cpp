#include "content/scenes/MainScene.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/MapSwitcher.h"
#include "src/backend/CheckConnectionInternet.h"
#include "src/backend/ConnectionModalManager.h"
#include "src/accounts/AuthByPlay.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/rewards/MirelPointsText.h"
#include "src/rewards/PlayerUiManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

std::string T(int id) { return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString(); }

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label, engine::Text** labelOut = nullptr) {
    auto* object = GameObject::Create(name, parent);
    auto* button = object->AddComponent<engine::Button>();
    auto* text = AddText("Label", object, label);
    if (labelOut) *labelOut = text;
    return button;
}

// A caption and a value side by side ("Pontos 03").
engine::Text* AddStat(const std::string& name, GameObject* parent, int captionId) {
    auto* row = GameObject::Create(name, parent);
    AddText("Caption", row, T(captionId));
    return AddText("Value", row, "");
}

} // namespace

void BuildMainScene() {
    // Reachability is watched for the whole run; losing it here pauses the game behind the
    // reconnection notice and comes back to this scene.
    GameObject::Create("CheckConnectionInternet")->AddComponent<Networking::CheckConnectionInternet>();
    GameObject::Create("ConnectionModalManager")->AddComponent<Networking::ConnectionModalManager>()->realodSceneIndex = 1;

    auto* canvas = GameObject::Create("Home");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 0;
    AddText("Title", canvas, "Mirel");

    auto* stats = GameObject::Create("Stats", canvas);
    auto* ui = stats->AddComponent<PlayerUiManager>();
    // The points line uses MirelPointsText's two-digit form; the manager keeps a hidden copy.
    auto* pointsRaw = AddText("PointsRaw", stats, "");
    pointsRaw->gameObject()->SetActive(false);
    ui->texts[0] = pointsRaw;
    stats->AddComponent<MirelPointsText>()->text = AddStat("Points", stats, Ids::HomePoints);
    ui->texts[1] = AddStat("Lives", stats, Ids::HomeLives);
    ui->texts[2] = AddStat("LastLevel", stats, Ids::MapLevel);

    engine::Text* playLabel = nullptr;
    auto* play = AddButton("Play", canvas, T(Ids::HomePlay), &playLabel);
    auto* auth = play->gameObject()->AddComponent<Accounts::AuthByPlay>();
    auth->text = playLabel;
    auth->buttonTextIsLogin = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomePlay);
    auth->buttonTextNotLogin = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomePlay);
    auth->popupMessage = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomeAnonymousPlay);
    auth->playButtonEvent.AddListener([] { Match3::MapSwitcher::LoadMap(); });
    play->onClick.AddListener([ref = engine::Ref<Accounts::AuthByPlay>(auth)] {
        if (ref) ref->PlayButtonEvent();
    });

    AddButton("Statement", canvas, T(Ids::HomeStatement))->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "ExtractPointsWindow", true, false);
    });
    AddButton("Logout", canvas, T(Ids::HomeQuit))->onClick.AddListener([ref = engine::Ref<Accounts::AuthByPlay>(auth)] {
        if (ref) ref->Logout();
    });
}

} // namespace Kovalto::Content
