/*
 * Builds the check-in and watch-and-earn windows, plus the two home screen entries that open them.
 * Both builders create the whole tree up front, hidden templates and alternative buttons included,
 * and pass references to their popup component, which can then switch parts on without knowing the
 * layout. The entries open the windows by the names used to register them. Each window also has a
 * withdraw button that opens a trade-points window meant for that kind of reward.
 */
#include "content/templates/RewardsWindows.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "content/templates/TemplateParts.h"
#include "src/cashout/TradePointsMenu.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/rewards/CheckInPopup.h"
#include "src/rewards/CreateUserCheckInOrWatchAndEarn.h"
#include "src/rewards/WatchAndEarnPopup.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

std::string T(int id) { return Parts::ApiText(id); }
using Parts::AddButton;
using Parts::AddText;

// Gives both windows the same panel size. It returns the rect because the popups store that, and
// the builders reach the parent for their contents through its gameObject().
engine::RectTransform* AddPainel(GameObject* root) {
    auto* painel = GameObject::Create("Painel", root);
    auto* rect = painel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {1000, 1400};
    return rect;
}

// Each call makes a new sprite over the same black texture, so the award pictures made with it
// differ by name alone.
std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
    auto sprite = engine::Sprite::Create(engine::Texture2D::Black());
    sprite->name = name;
    return sprite;
}

// The listener captures the pointer and not a copy of the text, so the name must live as long as
// the button; a string constant does.
void OpenWithdrawForm(engine::Button* button, const char* window) {
    button->onClick.AddListener([window] { Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), window, false, false); });
}

GameObject* BuildCheckInWindow(GameObject* parent) {
    auto* root = GameObject::Create(kCheckInWindow, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::CheckInTitle));
    auto* painel = AddPainel(root);
    auto* popup = root->AddComponent<Rewards::CheckInPopup>();
    popup->painel = engine::Ref<engine::RectTransform>(painel);

    auto* days = GameObject::Create("Days", painel->gameObject());
    popup->instantiateParent = days->ref();
    auto* rowTemplate = GameObject::Create("RowTemplate", days);
    // A row lays its children out side by side. The row template and the day template both sit
    // under "Days" and are switched off, so that neither shows as an empty entry.
    rowTemplate->AddComponent<engine::LayoutGroup>()->axis = engine::LayoutAxis::Horizontal;
    rowTemplate->SetActive(false);
    popup->horizontalLayoutGroupTemplate = rowTemplate->ref();

    auto* itemObject = GameObject::Create("DayTemplate", days);
    auto* item = itemObject->AddComponent<Rewards::CheckInItem>();
    // The canvas group is on the root of the day cell, above the picture, the texts and both
    // marks.
    item->canvasGroup = engine::Ref<engine::CanvasGroup>(itemObject->AddComponent<engine::CanvasGroup>());
    item->awardImage = engine::Ref<engine::Image>(GameObject::Create("Award", itemObject)->AddComponent<engine::Image>());
    item->dayText = engine::Ref<engine::Text>(AddText("Day", itemObject, ""));
    item->descriptionText = engine::Ref<engine::Text>(AddText("Description", itemObject, ""));
    item->valueText = engine::Ref<engine::Text>(AddText("Value", itemObject, ""));
    // The word for a finished day is a child of the checkmark, so switching the mark on or off
    // takes the word with it. The outline for today is built the same way, and both start hidden.
    auto* checkmark = GameObject::Create("Checkmark", itemObject);
    item->checkmarkImage = engine::Ref<engine::Image>(checkmark->AddComponent<engine::Image>());
    AddText("Label", checkmark, T(Ids::CheckInDayDone));
    checkmark->SetActive(false);
    auto* outline = GameObject::Create("Outline", itemObject);
    item->outlineImage = engine::Ref<engine::Image>(outline->AddComponent<engine::Image>());
    AddText("Label", outline, T(Ids::CheckInToday));
    outline->SetActive(false);
    // Only the pictures are chosen here; no amounts are set that would separate low, medium and
    // big.
    item->nothingSprite = NamedSprite("CheckInNothing");
    item->lowMoneySprite = NamedSprite("CheckInMoneyLow");
    item->mediumMoneySprite = NamedSprite("CheckInMoneyMedium");
    item->bigMoneySprite = NamedSprite("CheckInMoneyBig");
    itemObject->SetActive(false);
    popup->itemBaseTemplate = engine::Ref<Rewards::CheckInItem>(item);

    popup->accumulatedCheckInValueTMP = engine::Ref<engine::Text>(AddText("Accumulated", painel->gameObject(), T(Ids::CheckInAccumulated)));
    auto* buttons = GameObject::Create("Buttons", painel->gameObject());
    // Hides a button and returns a reference to it in one step. Each button of the "Buttons" group
    // goes through it, so the window starts with none of them on view and the popup decides which
    // to show.
    auto hidden = [](engine::Button* b) {
        b->gameObject()->SetActive(false);
        return engine::Ref<engine::Button>(b);
    };
    popup->checkInEnabledButton = hidden(AddButton("CheckIn", buttons, T(Ids::CheckInButton)));
    popup->checkInWithAdButton = hidden(AddButton("CheckInWithAd", buttons, T(Ids::CheckInWithAdButton)));
    popup->checkInDisabledButton = hidden(AddButton("CheckInDone", buttons, T(Ids::CheckInDoneButton)));
    auto* withdraw = AddButton("Withdraw", buttons, T(Ids::RewardsWithdraw));
    // This is the constant of TradePointsMenu, not the one of the same name in this namespace,
    // which names the window being built. Without the qualifier the button would ask for its own
    // window.
    OpenWithdrawForm(withdraw, CashOut::TradePointsMenu::kCheckInWindow);
    popup->openWithdrawButton = hidden(withdraw);
    // Carries the same caption as the enabled button but gets no listener here, so this builder
    // gives it nothing to open.
    popup->openWithdrawButtonDisabled = hidden(AddButton("WithdrawDisabled", buttons, T(Ids::RewardsWithdraw)));
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, T(Ids::Close)));
    return root;
}

GameObject* BuildWatchAndEarnWindow(GameObject* parent) {
    auto* root = GameObject::Create(kWatchAndEarnWindow, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::WatchAndEarnTitle));
    auto* painel = AddPainel(root);
    auto* popup = root->AddComponent<Rewards::WatchAndEarnPopup>();
    popup->painel = engine::Ref<engine::RectTransform>(painel);
    GameObject* p = painel->gameObject();
    // The description is fixed text, while the progress text and the balance start empty and are
    // reached through the popup's references.
    popup->descriptionTMP = engine::Ref<engine::Text>(AddText("Description", p, T(Ids::WatchAndEarnDescription)));
    auto* progress = GameObject::Create("Progress", p);
    popup->progressSlider = engine::Ref<engine::Slider>(progress->AddComponent<engine::Slider>());
    popup->progressText = engine::Ref<engine::Text>(AddText("Text", progress, ""));
    popup->rewardsBalanceTMP = engine::Ref<engine::Text>(AddText("Balance", p, ""));
    auto* buttons = GameObject::Create("Buttons", p);
    auto hidden = [](engine::Button* b) {
        b->gameObject()->SetActive(false);
        return engine::Ref<engine::Button>(b);
    };
    // Watching and rescuing each come as three separate buttons, for enabled, disabled and
    // tomorrow. A change of state therefore means swapping objects, not relabelling one button.
    popup->watchRewardedAdButtonEnabled = hidden(AddButton("Watch", buttons, T(Ids::WatchAndEarnWatch)));
    popup->watchRewardedAdButtonDisabled = hidden(AddButton("WatchDisabled", buttons, T(Ids::WatchAndEarnWatched)));
    popup->watchRewardedAdButtonTomorrow = hidden(AddButton("WatchTomorrow", buttons, T(Ids::WatchAndEarnWatchTomorrow)));
    // These two rescue buttons have no caption yet, unlike the one for tomorrow, so they need a
    // text before they are shown or they appear blank.
    popup->rescueButtonEnabled = hidden(AddButton("Rescue", buttons, ""));
    popup->rescueButtonDisabled = hidden(AddButton("RescueDisabled", buttons, ""));
    popup->rescueButtonTomorrow = hidden(AddButton("RescueTomorrow", buttons, T(Ids::WatchAndEarnRescueTomorrow)));
    auto* withdraw = AddButton("Withdraw", buttons, T(Ids::RewardsWithdraw));
    // As in the check-in window, the name comes from TradePointsMenu and the listener is attached
    // before the button is hidden.
    OpenWithdrawForm(withdraw, CashOut::TradePointsMenu::kWatchAndEarnWindow);
    popup->openWithdrawButton = hidden(withdraw);
    popup->openWithdrawButtonDisabled = hidden(AddButton("WithdrawDisabled", buttons, T(Ids::RewardsWithdraw)));
    window->closeButton = engine::Ref<engine::Button>(AddButton("Close", root, T(Ids::Close)));
    return root;
}

} // namespace

void RegisterRewardsWindows() {
    // The same constants name the window roots and are used by the home screen entries, which
    // keeps all three in step.
    UI::WindowTemplates::Register(kCheckInWindow, BuildCheckInWindow);
    UI::WindowTemplates::Register(kWatchAndEarnWindow, BuildWatchAndEarnWindow);
}

void AddRewardsEntryPoints(GameObject* home) {
    // Each switch sits on a holder, so that the remote switch and the backend record both must allow it.
    auto entry = [home](const char* holderName, const char* name, int label, const char* window) {
        auto* holder = GameObject::Create(holderName, home);
        auto* button = AddButton(name, holder, T(label));
        button->onClick.AddListener([window] {
            Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag), window, false, false);
        });
        // Starts off so that the entry does not appear before its record is settled; the creator
        // receives this object below.
        button->gameObject()->SetActive(false);
        // Holder first, button object second. Both have the same type, so swapping them would
        // still compile and put the visibility switch on the wrong object.
        return std::make_pair(holder, button->gameObject());
    };
    auto [checkIn, checkInButton] = entry("CheckInEntry", "CheckIn", Ids::HomeDailyCheckIn, kCheckInWindow);
    checkIn->AddComponent<Rewards::ControlCheckInVisibility>();
    auto [watch, watchButton] = entry("WatchAndEarnEntry", "WatchAndEarn", Ids::HomeWatchAndEarn, kWatchAndEarnWindow);
    watch->AddComponent<Rewards::ControlWatchAndEarnVisibility>();
    // Sits on the home object and not on a holder, so hiding one entry does not switch it off as
    // well.
    auto* creator = home->AddComponent<Rewards::CreateUserCheckInOrWatchAndEarn>();
    creator->checkInButton = checkInButton->ref();
    creator->watchAndEarnButton = watchButton->ref();
}

} // namespace Kovalto::Content
