/*
 * Builds the level map, the points bar and the menus, with levels played on a panel over the map
 * in the same scene. Canvases are layered by sorting order: map 0, points bar 10, end-of-levels
 * notice 20, play screen 25, win menu 30. Panels that open later start inactive, and their
 * controllers sit on the canvas above them, so they stay active while the panel is off.
 * MapNodeLabels keeps each node's text and button in step with its state. LevelRewardLayer must be
 * installed first, and PutGameEvent is created last.
 */
#include "content/scenes/MapScene.h"

#include "content/scenes/AdsScreens.h"
#include "content/scenes/Tours.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameState.h"
#include "game/InitScript.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MapLevel.h"
#include "game/MenuComplete.h"
#include "game/MenuFailed.h"
#include "game/PlayScreen.h"
#include "src/ads/AdsController.h"
#include "src/invites/UpdateInvited.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/rewards/LevelRewardLayer.h"
#include "src/rewards/MirelPointsText.h"
#include "src/rewards/NoMoreLevels.h"
#include "src/rewards/PutGameEvent.h"
#include "src/rewards/PutLevelGame.h"
#include "src/screens/SettingsManager.h"

#include <string>
#include <vector>

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

// Looks under the API tag alone; a text from StringIds::Game, such as the settings title, has to
// be resolved in full where it is used.
std::string T(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label) {
    auto* object = GameObject::Create(name, parent);
    auto* button = object->AddComponent<engine::Button>();
    AddText("Label", object, label);
    return button;
}

// Makes a root object, so its place among the canvases depends on `sortingOrder` alone. It adds no
// size and no raycaster; BuildPlayScreen adds its own.
GameObject* AddCanvas(const std::string& name, int sortingOrder) {
    auto* object = GameObject::Create(name);
    object->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return object;
}

// A click arrives as one event, while the node has separate Press and Release calls, so the
// listener makes both in that order. The handle is tested first because the button's listener may
// outlive the node.
engine::Button* BindNode(Match3::MapLevel* node) {
    auto* button = node->gameObject()->AddComponent<engine::Button>();
    button->onClick.AddListener([ref = engine::Ref<Match3::MapLevel>(node)] {
        if (!ref) return;
        ref->Press();
        ref->Release();
    });
    return button;
}

// One line per node on screen: an open level is its button ("[Nível 3 ★★☆]"), a locked one only
// its text ("Nível 4 (bloqueado)"), so it can be neither read as a button nor pressed. One
// component looks after every node of the map, and a label is built again only when what it shows
// changed, so an idle frame costs a comparison per node.
class MapNodeLabels : public engine::ComponentOf<MapNodeLabels> {
public:
    // Holds the handles of one map node, together with the number, lock and stars that its label
    // last showed.
    struct Node {
        engine::Ref<Match3::MapLevel> node;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> label;
        // Starts at -1, as `stars` does, so the first comparison fails for a node with ordinary
        // values and its label gets written. The `locked` default could not ensure this, since an
        // open node matches it.
        int number = -1;
        bool locked = false;
        int stars = -1;
    };
    std::vector<Node> nodes;

    // Passes on each handle held in the vector. A handle added to Node must be passed here too, or
    // it would keep pointing at its old target after a remap.
    void RemapRefs(const engine::RefRemapper& remap) override {
        for (auto& n : nodes) {
            remap(n.node);
            remap(n.button);
            remap(n.label);
        }
    }
    void LateUpdate() override { Show(); }
    // Runs each frame from LateUpdate, and once directly while the scene is built, so the labels
    // do not have to wait for the first frame.
    void Show() {
        for (auto& n : nodes) {
            auto* node = n.node.get();
            if (!node) continue;
            // All three values must match for the node to be skipped. If level 4 goes from locked
            // to open with its stars unchanged, only the lock differs, yet that is enough to
            // rebuild the text and enable the button.
            if (node->number == n.number && node->isLocked == n.locked && node->starsCount == n.stars) continue;
            // The new state is stored before the label and button are looked up, so a missing
            // label or button does not cause the same work again each frame.
            n.number = node->number;
            n.locked = node->isLocked;
            n.stars = node->starsCount;
            if (auto* label = n.label.get()) label->text = node->Label();
            if (auto* button = n.button.get()) button->SetEnabled(!node->isLocked);
        }
    }
};

// The level being played covers the map; its lose menu sits on it.
void BuildPlayScreen() {
    // Order 25 puts the level above the end-of-levels notice (20) and below the win menu (30),
    // which can then open over the level just played.
    auto* canvas = AddCanvas("PlayCanvas", 25);
    canvas->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* screen = canvas->AddComponent<Match3::PlayScreen>();
    auto* panel = GameObject::Create("PlayPanel", canvas);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    // Full opacity, so the map does not show through while a level is played.
    panel->AddComponent<engine::Image>()->color = {0.1f, 0.12f, 0.3f, 1};
    screen->panel = panel->ref();
    screen->levelFormat = T(Ids::PlayingLevel);
    screen->levelText = AddText("Level", panel, "");
    auto* lives = GameObject::Create("Lives", panel);
    AddText("Caption", lives, T(Ids::HomeLives));
    screen->livesText = AddText("Value", lives, "");

    auto* losePanel = GameObject::Create("LosePanel", panel);
    // Sits on the canvas and not on the lose panel, which is switched off below and would take the
    // component down with it.
    auto* menu = canvas->AddComponent<Match3::MenuFailed>();
    menu->panel = losePanel->ref();
    AddText("Title", losePanel, T(Ids::LoseTitle));
    auto* retry = AddButton("Retry", losePanel, T(Ids::LoseRetry));
    menu->retryButton = engine::Ref<engine::Button>(retry);
    // Inside the listener `menu` is the captured handle, not the raw pointer of the same name
    // outside.
    retry->onClick.AddListener([menu = engine::Ref<Match3::MenuFailed>(menu)] {
        if (menu) menu->Retry();
    });
    auto* giveUp = AddButton("GiveUp", losePanel, T(Ids::LoseGiveUp));
    giveUp->gameObject()->AddComponent<engine::BackKey>();
    giveUp->onClick.AddListener([menu = engine::Ref<Match3::MenuFailed>(menu)] {
        if (menu) menu->GiveUp();
    });
    // The lose panel has its own switch besides its parent's, so turning on the play panel for a
    // new level does not bring up the lose menu.
    losePanel->SetActive(false);
    panel->SetActive(false);
}

} // namespace

void BuildMapScene() {
    // The reward layer and its star store must be in place before the map first refreshes.
    LevelRewardLayer::Install();

    auto* game = GameObject::Create("Game");
    game->AddComponent<Match3::InitScript>();
    game->AddComponent<Match3::LevelManager>();
    game->AddComponent<Ads::AdsBannerScreen>();
    game->AddComponent<Invites::UpdateInvited>();

    auto* mapCanvas = AddCanvas("MapCanvas", 0);
    auto* mapObject = GameObject::Create("LevelsMap", mapCanvas);
    auto* map = mapObject->AddComponent<Match3::LevelsMap>();
    auto* labels = mapObject->AddComponent<MapNodeLabels>();
    // This loop runs as soon as the component is added, so it relies on LevelsMap already having
    // its nodes by then. A node that LevelsMap made later would get no button or label here.
    for (auto& node : map->Nodes()) {
        MapNodeLabels::Node view;
        view.node = node;
        view.button = engine::Ref<engine::Button>(BindNode(node.get()));
        view.label = engine::Ref<engine::Text>(AddText("Label", node->gameObject(), ""));
        labels->nodes.push_back(std::move(view));
    }
    labels->Show();
    // The last-level node gets its button and a fixed text directly and no entry is made for it
    // here. It starts hidden, and its handle goes to NoMoreLevels below, as the stop sign's does.
    auto* lastLevelNode = map->LastLevel();
    BindNode(lastLevelNode);
    AddText("Label", lastLevelNode->gameObject(), "Jogar e ganhar pontos");
    lastLevelNode->gameObject()->SetActive(false);
    auto* stopSign = AddText("StopSign", mapObject, "Fim dos níveis por enquanto")->gameObject();
    stopSign->SetActive(false);
    auto* back = AddButton("Back", mapCanvas, T(Ids::Back));
    back->gameObject()->AddComponent<engine::BackKey>();
    back->onClick.AddListener([] {
        // The status changes before the scene is requested, so whatever the load sets off already
        // sees Main.
        Match3::GameState::Set(Match3::GameStatus::Main);
        engine::SceneManager::LoadScene("main");
    });

    auto* settings = AddButton(
        "Settings", mapCanvas,
        LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::Game::kTag), StringIds::Game::SettingsTitle)
            .GetString());
    settings->gameObject()->AddComponent<Screens::SettingsButton>();
    settings->onClick.AddListener([] { Screens::SettingsButton::SettingButtonEvent(); });

    auto* bar = AddCanvas("PointsBar", 10);
    AddText("PointsLabel", bar, "Pontos");
    auto* pointsText = bar->AddComponent<MirelPointsText>();
    // "00" has the points line's two-digit form, so the bar does not look empty before the
    // component writes to it.
    pointsText->text = AddText("Points", bar, "00");
    auto* stripe =
        AddText("WaitModeStripe", bar, "Modo de espera: jogue o último nível e ganhe 1 ponto por vitória")
            ->gameObject();
    stripe->SetActive(false);

    AddLivesShop();

    auto* noticeCanvas = AddCanvas("NoMoreLevelsCanvas", 20);
    auto* modal = GameObject::Create("NoMoreLevelModal", noticeCanvas);
    AddText("Title", modal, "Parabéns!");
    AddText("Message", modal, "Você completou todos os níveis disponíveis. Novos níveis chegam em breve!");
    auto* confirm = AddButton("OK", modal, "OK");
    modal->SetActive(false);
    // Gathers parts from three canvases: its own modal, the stripe on the points bar, and the last
    // level and stop sign on the map. That is why it is filled only after all of them exist.
    auto* notice = noticeCanvas->AddComponent<NoMoreLevels>();
    notice->noMoreLevelModal = modal->ref();
    notice->waitModeStripe = stripe->ref();
    notice->lastLevel = lastLevelNode->gameObject()->ref();
    notice->stopSign = stopSign->ref();
    notice->lm = engine::Ref<Match3::LevelsMap>(map);
    // The notice reacts first and the modal closes after it. Each handle is tested separately, so
    // the modal still closes if the notice is gone.
    confirm->onClick.AddListener([notice = engine::Ref<NoMoreLevels>(notice), modal = modal->ref()] {
        if (notice) notice->OnConfirmClick();
        if (modal) modal->SetActive(false);
    });

    auto* winCanvas = AddCanvas("WinCanvas", 30);
    auto* winMenu = winCanvas->AddComponent<Match3::MenuComplete>();
    auto* panel = GameObject::Create("WinPanel", winCanvas);
    AddText("Title", panel, "Nível concluído!");
    AddText("TotalLabel", panel, "Total de pontos");
    winMenu->totalPointsText = AddText("TotalPoints", panel, "");
    AddText("WonLabel", panel, "Pontos ganhos");
    winMenu->wonPointsText = AddText("WonPoints", panel, "");
    auto* next = AddButton("Continue", panel, "Continuar");
    next->onClick.AddListener([menu = engine::Ref<Match3::MenuComplete>(winMenu)] {
        if (menu) menu->Close();
    });
    panel->SetActive(false);
    winMenu->panel = panel->ref();

    BuildPlayScreen();

    auto* progress = GameObject::Create("PutLevelGame", game)->AddComponent<PutLevelGame>();
    progress->lm = engine::Ref<Match3::LevelsMap>(map);

    namespace Game = StringIds::Game;
    using Type = TutorialModals::ObjectsToShow::Type;
    // Settings is both the second step and the settings button passed at the end. Both refer to
    // the same object, and its handle stays good when the step moves it into a container.
    BuildTour("TutorialMap", Game::TourMapHello, Game::TourMapDone,
              {{back->gameObject(), Type::NonButton, Game::TourMapBack},
               {settings->gameObject(), Type::ButtonModalAPI, Game::TourMapSettings}},
              settings->gameObject());

    // Last, so the end-of-levels check sees the whole map.
    GameObject::Create("PutGameEvent", game)->AddComponent<PutGameEvent>(Match3::GameStatus::Map);
}

} // namespace Kovalto::Content
