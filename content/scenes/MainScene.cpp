/*
 * Builds the home screen's objects in code and wires them together. Small helpers make texts,
 * buttons and captioned values, and BuildMainScene adds the components, fills their public fields
 * and connects the clicks. Listeners that need a component hold an engine::Ref and test it before
 * the call, because the component may be gone by the time of the press. Play takes two steps: the
 * click goes to AuthByPlay, and its playButtonEvent then starts the loader. Some objects are
 * switched off while their fields are filled, and the tour is built last because it needs elements
 * that already exist.
 */
#include "content/scenes/MainScene.h"

#include "content/scenes/AdsScreens.h"
#include "content/scenes/LoadScene.h"
#include "content/scenes/Tours.h"
#include "content/templates/OfferWindows.h"
#include "content/templates/RewardsWindows.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/LivesText.h"
#include "src/accounts/AlertRegister.h"
#include "src/accounts/AuthByPlay.h"
#include "src/accounts/PushCountryCode.h"
#include "src/accounts/RegisterButton.h"
#include "src/accounts/RegistrationVerification.h"
#include "src/backend/CheckConnectionInternet.h"
#include "src/backend/ConnectionModalManager.h"
#include "src/invites/InviteButton.h"
#include "src/invites/UpdateInvited.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/remote/RateUsManager.h"
#include "src/remote/VersionText.h"
#include "src/rewards/MirelPointsText.h"
#include "src/rewards/PlayerUiManager.h"
#include "src/screens/OtherScreens.h"
#include "src/screens/PurposeManager.h"
#include "src/screens/SettingsManager.h"
#include "src/tutorials/HelpPages.h"
#include "src/ui/AudioButton.h"
#include "src/ui/FadeCover.h"
#include "src/ui/LoadingBar.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

// Returns a plain string, so a label made from it holds the text found at the moment of the call.
// It looks under the API tag alone, so ids from StringIds::Game must not be passed here.
std::string T(int id) { return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString(); }

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

// The text goes on a child object named "Label", not on the button's own object. A caller that
// must change the text later passes `labelOut`, as the Play button does; null means the label is
// not wanted.
engine::Button* AddButton(const std::string& name, GameObject* parent, const std::string& label, engine::Text** labelOut = nullptr) {
    auto* object = GameObject::Create(name, parent);
    auto* button = object->AddComponent<engine::Button>();
    auto* text = AddText("Label", object, label);
    if (labelOut) *labelOut = text;
    return button;
}

// A caption and a value side by side ("Pontos 03").
engine::Text* AddStat(const std::string& name, GameObject* parent, int captionId) {
    // Returns the value's text, not the row. A caller that needs the caption and value together
    // takes the text object's parent, as the home tour does for the points line.
    auto* row = GameObject::Create(name, parent);
    AddText("Caption", row, T(captionId));
    return AddText("Value", row, "");
}

// The way from home into the map: a root of its own (it finishes over the map), drawn above the
// windows and overlays and below the start-up fade; the bar's panel and the cover take touches.
Screens::GUIEvents* AddPlayLoader() {
    auto* root = GameObject::Create("PlayLoader");
    root->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 400;
    root->AddComponent<engine::GraphicRaycaster>();

    auto* panel = GameObject::Create("LoadingBar", root);
    panel->SetActive(false); // shown by the loader
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = {0.09f, 0.2f, 0.42f, 1};
    auto* loadingBar = panel->AddComponent<LoadingBar>();
    loadingBar->percentMode = "{0:0}%"; // whole percents, as the loading scene shows them
    auto* track = GameObject::Create("Track", panel);
    track->AddComponent<engine::RectTransform>()->sizeDelta = {800, 60};
    // The fill is built under the 800 by 60 track, but the percent text goes under the whole
    // panel, so its place does not depend on the track.
    auto parts = AddProgressBar(track, panel);
    loadingBar->bar = parts.fill;
    loadingBar->percentText = parts.percent;

    auto* cover = GameObject::Create("Cover", root);
    cover->AddComponent<engine::RectTransform>()->Stretch();
    auto* group = cover->AddComponent<engine::CanvasGroup>();
    // The cover stretches over the whole screen from the start. It must begin transparent and deaf
    // to touches, or it would black out the home screen and block its buttons before Play is
    // pressed.
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    cover->AddComponent<engine::Image>()->color = engine::Color::black();
    cover->AddComponent<Fade::FadeCover>();

    // Added after the bar and the cover so that both can be handed over at once. The bar's panel
    // is still inactive here, which does not matter to the handle.
    auto* loader = root->AddComponent<Screens::GUIEvents>();
    loader->loadingBar = engine::Ref<LoadingBar>(loadingBar);
    loader->cover = cover->ref();
    return loader;
}

} // namespace

void BuildMainScene() {
    // Reachability is watched for the whole run; losing it here pauses the game behind the
    // reconnection notice and comes back to this scene.
    GameObject::Create("CheckConnectionInternet")->AddComponent<Networking::CheckConnectionInternet>();
    // Index 1 is the home screen's own scene number, so this value must change if the order of
    // scenes does.
    GameObject::Create("ConnectionModalManager")->AddComponent<Networking::ConnectionModalManager>()->realodSceneIndex = 1;
    // A new device finds and reports its country once, then comes back to this scene.
    GameObject::Create("PushCountryCode")->AddComponent<Accounts::PushCountryCode>()->showLogs = true;

    // Order 0 keeps the home screen beneath the tour canvas, which uses 9, and the play loader,
    // which uses 400.
    auto* canvas = GameObject::Create("Home");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 0;
    AddText("Title", canvas, "Mirel");
    auto* logo = GameObject::Create("GameLogo", canvas);
    logo->SetActive(false); // set up before it wakes
    auto* logoSetter = logo->AddComponent<Screens::SetSpriteGameLogo>();
    logoSetter->image = engine::Ref<engine::Image>(logo->AddComponent<engine::Image>());
    // In the top left corner, out of the column the home screen's buttons stack in.
    auto* logoRect = logo->AddComponent<engine::RectTransform>();
    // Equal minimum and maximum anchors pin the logo to one point, here the top left corner, so it
    // keeps its 120 by 120 size on any screen. The negative y moves it down. With a centred pivot
    // it covers 30 to 150 units from both edges (90 - 60 to 90 + 60).
    logoRect->anchorMin = logoRect->anchorMax = {0, 1};
    logoRect->anchoredPosition = {90, -90};
    logoRect->sizeDelta = {120, 120};
    logo->SetActive(true);

    auto* stats = GameObject::Create("Stats", canvas);
    auto* ui = stats->AddComponent<PlayerUiManager>();
    // The points line uses MirelPointsText's two-digit form; the manager keeps a hidden copy.
    auto* pointsRaw = AddText("PointsRaw", stats, "");
    // Slot 0 still gets a real text object, only an inactive one, so the manager's slots 0, 1 and
    // 2 are all filled while another component owns the line the player sees.
    pointsRaw->gameObject()->SetActive(false);
    ui->texts[0] = pointsRaw;
    auto* pointsValue = AddStat("Points", stats, Ids::HomePoints);
    stats->AddComponent<MirelPointsText>()->text = pointsValue;
    // Lives are the module's; the player record's copy stays off screen.
    auto* livesRaw = AddText("LivesRaw", stats, "");
    livesRaw->gameObject()->SetActive(false);
    ui->texts[1] = livesRaw;
    stats->AddComponent<Match3::LivesText>()->text = AddStat("Lives", stats, Ids::HomeLives);
    ui->texts[2] = AddStat("LastLevel", stats, Ids::MapLevel);

    engine::Text* playLabel = nullptr;
    auto* play = AddButton("Play", canvas, T(Ids::HomePlay), &playLabel);
    auto* auth = play->gameObject()->AddComponent<Accounts::AuthByPlay>();
    auth->text = playLabel;
    // Both states use the same id, so the button reads the same whether or not the player is
    // logged in.
    auth->buttonTextIsLogin = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomePlay);
    auth->buttonTextNotLogin = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomePlay);
    auth->popupMessage = LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::HomeAnonymousPlay);
    // AddPlayLoader runs here, while the listener is being made, and not at the press. One loader
    // is therefore built with the scene and used again by each later call.
    auth->playButtonEvent.AddListener([loader = engine::Ref<Screens::GUIEvents>(AddPlayLoader())] {
        if (loader) loader->Play();
    });
    // The click does not start the loader itself. It asks AuthByPlay, and play goes on only when
    // that component raises playButtonEvent.
    play->onClick.AddListener([ref = engine::Ref<Accounts::AuthByPlay>(auth)] {
        if (ref) ref->PlayButtonEvent();
    });

    // Opens its window directly, with no RegistrationVerification in between, unlike Products and
    // CashOut below.
    auto* statement = AddButton("Statement", canvas, T(Ids::HomeStatement));
    statement->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "ExtractPointsWindow", true, false);
    });
    canvas->AddComponent<VersionText>()->text = AddText("Version", canvas, "");
    // Set up before it wakes: the manager decides in Awake.
    auto* rateUs = GameObject::Create("RateUsManager");
    rateUs->SetActive(false);
    rateUs->AddComponent<RateUsManager>()->levelToShow = 35;
    rateUs->SetActive(true);

    // The backend registration, then the e-mail confirmation; hidden once confirmed.
    auto* registerButton = AddButton("Register", canvas, T(Ids::HomeRegister));
    auto* registration = registerButton->gameObject()->AddComponent<Accounts::RegisterButton>();
    // The button's own object is given as the parent, so the button and its label disappear
    // together.
    registration->buttonParent = registerButton->gameObject();
    registerButton->onClick.AddListener([ref = engine::Ref<Accounts::RegisterButton>(registration)] {
        if (ref) ref->RegisterButtonEvent();
    });
    auto* productsButton = AddButton("Products", canvas, T(Ids::HomeProducts));
    // The press calls the gate instead of opening a window, and `nextModal` names the window that
    // the gate leads to. CashOut repeats this with a gate of its own, so each button keeps its own
    // target.
    auto* gate = productsButton->gameObject()->AddComponent<Accounts::RegistrationVerification>();
    gate->nextModal = "ProductsWindow";
    productsButton->onClick.AddListener([ref = engine::Ref<Accounts::RegistrationVerification>(gate)] {
        if (ref) ref->EventForButton();
    });
    // Cash-out: points by Pix or PayPal, and the check-in and watch-and-earn balances.
    auto* cashOutButton = AddButton("CashOut", canvas, T(Ids::HomeCashOut));
    auto* cashOutGate = cashOutButton->gameObject()->AddComponent<Accounts::RegistrationVerification>();
    cashOutGate->nextModal = "TradePointsModal";
    cashOutButton->onClick.AddListener([ref = engine::Ref<Accounts::RegistrationVerification>(cashOutGate)] {
        if (ref) ref->EventForButton();
    });
    // Invitations: sharing the code, the indications and entering a friend's code.
    auto* inviteButton = AddButton("Invite", canvas, T(Ids::HomeInvite));
    inviteButton->gameObject()->AddComponent<Invites::InviteButton>();
    inviteButton->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "InviteFriendsModal", true, false);
    });
    stats->AddComponent<Invites::UpdateInvited>();
    AddRewardsEntryPoints(canvas);
    AddOfferEntryPoints(canvas);
    AddOtherGamesButton(canvas);
    // E-mail accounts: the sign-in menu, and the reminder that registering pays points.
    AddButton("Account", canvas, T(Ids::AccountTitle))->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "MenuPainelLogin", true, false);
    });
    GameObject::Create("AlertRegister")->AddComponent<Accounts::AlertRegister>()->timeToActiveAlertRegister = 60;
    // This text lives under the Game tag, so the id is resolved in full here; T would look it up
    // under the API tag.
    auto* sound = AddButton(
        "Sound", canvas,
        LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::Game::kTag), StringIds::Game::SoundSwitch)
            .GetString());
    sound->gameObject()->AddComponent<Manager::Audio::AudioButton>()->typeAudio =
        Manager::Audio::TypeAudio::Sound;
    auto* settings = AddButton(
        "Settings", canvas,
        LocalizeLanguage::StringID(Tag::LocalizeTag(StringIds::Game::kTag), StringIds::Game::SettingsTitle)
            .GetString());
    settings->gameObject()->AddComponent<Screens::SettingsButton>();
    // The handler is called on the class and not on an instance, so this listener needs no handle.
    settings->onClick.AddListener([] { Screens::SettingsButton::SettingButtonEvent(); });
    namespace GameIds = StringIds::Game;
    // Returns the StringID and not its text, so the caller can choose: the button labels resolve
    // it at once with GetString, while the coming-soon popup below is given the id itself.
    auto GameText = [](int id) { return LocalizeLanguage::StringID(Tag::LocalizeTag(GameIds::kTag), id); };
    AddButton("FAQ", canvas, GameText(GameIds::FaqTitle).GetString())->onClick.AddListener([] {
        // The window is asked for under the API tag although the button's label comes from the
        // Game tag; the two tags are chosen separately.
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "FAQModal", true, false);
    });
    AddButton("Help", canvas, GameText(GameIds::HelpTitle).GetString())->onClick.AddListener([] {
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "HelpModal", true, false);
    });
    // AddButton returns a button whose object is already active, so this one is put together by
    // hand: switched off first, then given its button, label and game, and only then switched on.
    auto* support = GameObject::Create("Support", canvas);
    support->SetActive(false); // set up before it wakes
    support->AddComponent<engine::Button>();
    AddText("Label", support, GameText(GameIds::Support).GetString());
    support->AddComponent<Tutorials::HelpButton>()->game = "Mirel";
    support->SetActive(true);
    auto* soon = AddButton("Tournaments", canvas, GameText(GameIds::Tournaments).GetString());
    auto* comingSoon = soon->gameObject()->AddComponent<Screens::PopupComingSoon>();
    comingSoon->header = GameText(GameIds::ComingSoonHeader);
    comingSoon->message = GameText(GameIds::ComingSoonMessage);
    soon->onClick.AddListener([ref = engine::Ref<Screens::PopupComingSoon>(comingSoon)] {
        if (ref) ref->ShowPopupComingSoonButton();
    });
    // Logging out goes through the Play button's AuthByPlay rather than a second one, so one
    // component handles both actions.
    AddButton("Logout", canvas, T(Ids::HomeQuit))->onClick.AddListener([ref = engine::Ref<Accounts::AuthByPlay>(auth)] {
        if (ref) ref->Logout();
    });

    GameObject::Create("OpenMainPurPoseMessage")->AddComponent<Screens::OpenMainPurPoseMessage>();
    namespace Game = StringIds::Game;
    using Type = TutorialModals::ObjectsToShow::Type;
    // The first step takes the whole points row, so the caption is shown with the value. BuildTour
    // moves each step's element into a new container: the row's parent changes from "Stats" to
    // "PointsStep". Code that relies on the direct parent of these elements must therefore run
    // before this call.
    BuildTour("TutorialHome", Game::TourHello, Game::TourDone,
              {{pointsValue->gameObject()->parent(), Type::NonButton, Game::TourHomePoints},
               {statement->gameObject(), Type::ButtonModalAPI, Game::TourHomeStatement},
               {sound->gameObject(), Type::Button, Game::TourHomeSound}},
              settings->gameObject());
}

} // namespace Kovalto::Content
