/*
 * Builds the advertising objects in code and wires them to the components that drive them. On the
 * map, LivesView copies the life count into a label and shows the button that opens the shop,
 * whose menu starts the rewarded video. On the home screen, a promotion component receives a
 * hidden button that opens the other-games window by its template name. Components and click
 * handlers hold Ref handles to the objects they use, and the handlers test them before use.
 */
#include "content/scenes/AdsScreens.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Lives.h"
#include "game/VideoRewardMenu.h"
#include "content/templates/TemplateParts.h"
#include "src/ads/MirelAdvertisingInternal.h"
#include "src/ads/ModalMeetOtherGames.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <string>

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

std::string T(int id) { return Parts::ApiText(id); }
using Parts::AddButton;
using Parts::AddText;

// The lives line of the map: the count, and the way to the shop while lives are missing.
class LivesView : public engine::ComponentOf<LivesView> {
public:
    engine::Ref<engine::Text> count;
    engine::Ref<GameObject> moreLives;

    // Both references are handed to the remapper; a further Ref field in this class has to be
    // added here to be remapped with them.
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(count);
        remap(moreLives);
    }
    // Reads the count afresh on each call instead of waiting for a change event, so whatever
    // alters the lives need not notify this view.
    void LateUpdate() override {
        int lives = Match3::Lives::Get();
        // At kMax or above the label shows the "full" text and the button below is hidden; one
        // life fewer shows the number and brings the button back.
        if (count) count->text = lives >= Match3::Lives::kMax ? T(Ids::MapLivesFull) : std::to_string(lives);
        if (moreLives) moreLives->SetActive(lives < Match3::Lives::kMax);
    }
};

} // namespace

void AddLivesShop() {
    auto* bar = GameObject::Create("LivesBar");
    // The bar's order of 11 is below the shop canvas's 40, so the open shop lies over the bar.
    bar->AddComponent<engine::Canvas>()->sortingOrder = 11;
    AddText("LivesLabel", bar, T(Ids::HomeLives));
    auto* view = bar->AddComponent<LivesView>();
    view->count = engine::Ref<engine::Text>(AddText("Lives", bar, ""));
    auto* more = AddButton("MoreLives", bar, T(Ids::MapMoreLives));
    view->moreLives = more->gameObject()->ref();
    // Called once by hand because the label was created empty and the button visible; both are
    // right before the first frame.
    view->LateUpdate();

    auto* shopCanvas = GameObject::Create("LiveShopCanvas");
    shopCanvas->AddComponent<engine::Canvas>()->sortingOrder = 40;
    auto* shop = GameObject::Create("LiveShop", shopCanvas);
    auto* menu = shop->AddComponent<Match3::VideoRewardMenu>();
    menu->menuName = "LiveShop";
    menu->reward = Match3::VideoReward::Lives;
    AddText("Title", shop, T(Ids::LiveShopTitle));
    AddText("Message", shop, T(Ids::LiveShopMessage));
    // Captures a Ref and not the raw pointer, so a click that arrives after the menu is gone does
    // nothing.
    AddButton("WatchVideo", shop, T(Ids::MapWatchVideo))->onClick.AddListener([menu = engine::Ref<Match3::VideoRewardMenu>(menu)] {
        if (menu) menu->WatchVideo();
    });
    AddButton("Close", shop, T(Ids::Close))->onClick.AddListener([shop = shop->ref()] {
        if (shop) shop->SetActive(false);
    });
    // Hides the shop object and not its canvas; the "MoreLives" and "Close" handlers switch this
    // same object on and off.
    shop->SetActive(false);
    more->onClick.AddListener([shop = shop->ref()] {
        if (shop) shop->SetActive(true);
    });
}

void AddOtherGamesButton(GameObject* home) {
    // The component sits on the home object, not on the button, so hiding the button does not
    // deactivate its own controller.
    auto* promotion = home->AddComponent<Ads::MirelAdvertisingInternal>();
    promotion->advertisingInternal = Ads::AdvertisingInternalScriptable::Shipped();
    auto* button = AddButton("OtherGames", home, T(Ids::OtherGames));
    promotion->btnAdversiting = button->gameObject()->ref();
    promotion->iconImageBtn = engine::Ref<engine::Image>(button->gameObject()->AddComponent<engine::Image>());
    auto* badge = GameObject::Create("IconNew", button->gameObject());
    promotion->iconNew = engine::Ref<engine::Image>(badge->AddComponent<engine::Image>());
    AddText("Label", badge, T(Ids::OtherGamesNew));
    button->onClick.AddListener([] {
        // The name must equal the one under which BuildMeetOtherGamesWindow is registered in
        // Install.
        Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), "MeetOtherGamesModal", false, false);
    });
    // Hidden only after all parts are attached; the promotion component keeps a reference to this
    // object through btnAdversiting.
    button->gameObject()->SetActive(false);
}

GameObject* BuildMeetOtherGamesWindow(GameObject* parent) {
    auto* root = GameObject::Create("MeetOtherGamesModal", parent);
    auto* window = root->AddComponent<Manager::Window>();
    auto* modal = root->AddComponent<Ads::ModalMeetOtherGames>();
    // Uses the same Shipped() data as the home button, so the button and the window draw on one
    // source.
    modal->advertisingInternal = Ads::AdvertisingInternalScriptable::Shipped();
    // Header and message start blank and the images get no picture here; the builder only hands
    // these parts to the modal.
    modal->txt_header = engine::Ref<engine::Text>(AddText("Header", root, ""));
    modal->logoGame = engine::Ref<engine::Image>(GameObject::Create("Logo", root)->AddComponent<engine::Image>());
    modal->imageModal = engine::Ref<engine::Image>(GameObject::Create("Screenshot", root)->AddComponent<engine::Image>());
    modal->txt_mensagem = engine::Ref<engine::Text>(AddText("Message", root, ""));
    modal->previousButton = engine::Ref<engine::Button>(AddButton("Previous", root, T(Ids::OtherGamesPrevious)));
    modal->nextButton = engine::Ref<engine::Button>(AddButton("Next", root, T(Ids::OtherGamesNext)));
    modal->storeButton = engine::Ref<engine::Button>(AddButton("Store", root, T(Ids::OtherGamesStore)));
    // Closing belongs to the Window component, while the previous, next and store buttons go to
    // the modal.
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, T(Ids::Close)));
    return root;
}

} // namespace Kovalto::Content
