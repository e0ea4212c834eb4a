/*
 * Drives the watch-and-earn and check-in windows against canned backend replies and an embedded ad
 * service. The fixture registers the templates, the ad service, the ads manager and a current
 * player, in that order, and the two builder methods put together a window with the parts its
 * component expects. A test sets the replies first, opens the window, then waits until the reply
 * shows in the window's fields, because requests finish some frames later. Counting requests by
 * path tells whether an action was reported once, or not at all.
 */
#include "content/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/Services.h"
#include "platform/ads/EmbeddedAdMediation.h"
#include "src/ads/AdsManager.h"
#include "src/database/Player.h"
#include "src/rewards/CheckInPopup.h"
#include "src/rewards/RewardsCommon.h"
#include "src/rewards/WatchAndEarnPopup.h"
#include "src/ui/Loading.h"
#include "tests/support/BackendFixture.h"

#include <gtest/gtest.h>

namespace mirel::test {
namespace {

using namespace Kovalto::Rewards;
using engine::GameObject;

engine::Ref<engine::Button> NewButton(GameObject* parent, const std::string& name) {
    auto* b = GameObject::Create(name, parent)->AddComponent<engine::Button>();
    GameObject::Create("Label", b->gameObject())->AddComponent<engine::Text>("");
    return engine::Ref<engine::Button>(b);
}

// Looks at the button's own active flag, not at its parents, and counts an empty reference as not
// shown.
bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }

class RewardsWindowsTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        Kovalto::Content::RegisterTemplates(); // the popup and loading overlay
        sdk = std::make_shared<platform::EmbeddedAdMediation>();
        // The service is registered before the manager is created, so the manager finds it from
        // its first frame. The fixture keeps its own pointer so that tests can close or finish an
        // ad.
        platform::Services::SetAds(sdk);
        GameObject::Create("AdsManager")->AddComponent<Kovalto::Ads::AdsManager>();
        Frames(2);
        auto player = std::make_shared<Kovalto::DataBase::Player>();
        player->id = "p1";
        Kovalto::DataBase::Player::current = player;
    }
    void TearDown() override {
        // Player::current is static, so without the reset this player would still be there in the
        // next test.
        Kovalto::DataBase::Player::current.reset();
        BackendFixture::TearDown();
    }
    size_t Count(const std::string& path) {
        size_t n = 0;
        for (auto& r : backend->Requests())
            if (r.path == path) ++n;
        return n;
    }
    WatchAndEarnPopup* NewWatchWindow() {
        auto* root = GameObject::Create("WatchAndEarnWindow");
        // The window stays inactive while its parts are wired and is switched on last. Otherwise
        // the component could start with references still empty.
        root->SetActive(false);
        auto* p = root->AddComponent<WatchAndEarnPopup>();
        auto* painel = GameObject::Create("Painel", root);
        p->painel = engine::Ref<engine::RectTransform>(painel->AddComponent<engine::RectTransform>());
        auto* slider = GameObject::Create("Progress", painel);
        p->progressSlider = engine::Ref<engine::Slider>(slider->AddComponent<engine::Slider>());
        GameObject::Create("Text", slider)->AddComponent<engine::Text>("");
        p->rewardsBalanceTMP = engine::Ref<engine::Text>(GameObject::Create("Balance", painel)->AddComponent<engine::Text>(""));
        p->descriptionTMP = engine::Ref<engine::Text>(GameObject::Create("Description", painel)->AddComponent<engine::Text>(""));
        p->watchRewardedAdButtonEnabled = NewButton(painel, "Watch");
        p->watchRewardedAdButtonDisabled = NewButton(painel, "WatchDisabled");
        p->watchRewardedAdButtonTomorrow = NewButton(painel, "WatchTomorrow");
        p->rescueButtonEnabled = NewButton(painel, "Rescue");
        p->rescueButtonDisabled = NewButton(painel, "RescueDisabled");
        p->rescueButtonTomorrow = NewButton(painel, "RescueTomorrow");
        p->openWithdrawButton = NewButton(painel, "Withdraw");
        p->openWithdrawButtonDisabled = NewButton(painel, "WithdrawDisabled");
        root->SetActive(true);
        return p;
    }
    CheckInPopup* NewCheckInWindow() {
        auto* root = GameObject::Create("CheckInWindow");
        // As in the watch window, activation comes last. The row and day templates stay inactive
        // even then, since they are patterns for the rows and days and not part of the series.
        root->SetActive(false);
        auto* p = root->AddComponent<CheckInPopup>();
        auto* painel = GameObject::Create("Painel", root);
        p->painel = engine::Ref<engine::RectTransform>(painel->AddComponent<engine::RectTransform>());
        auto* days = GameObject::Create("Days", painel);
        p->instantiateParent = days->ref();
        auto* row = GameObject::Create("RowTemplate", days);
        row->SetActive(false);
        p->horizontalLayoutGroupTemplate = row->ref();
        auto* itemObject = GameObject::Create("DayTemplate", days);
        auto* item = itemObject->AddComponent<CheckInItem>();
        item->dayText = engine::Ref<engine::Text>(GameObject::Create("Day", itemObject)->AddComponent<engine::Text>(""));
        auto* check = GameObject::Create("Checkmark", itemObject);
        item->checkmarkImage = engine::Ref<engine::Image>(check->AddComponent<engine::Image>());
        itemObject->SetActive(false);
        p->itemBaseTemplate = engine::Ref<CheckInItem>(item);
        // The text carries its own format: the amount takes the place of {0}, so 1.5 becomes "R$
        // 1,50".
        p->accumulatedCheckInValueTMP =
            engine::Ref<engine::Text>(GameObject::Create("Money", painel)->AddComponent<engine::Text>("R$ {0}"));
        p->checkInEnabledButton = NewButton(painel, "CheckIn");
        p->checkInWithAdButton = NewButton(painel, "CheckInWithAd");
        p->checkInDisabledButton = NewButton(painel, "CheckInDone");
        p->openWithdrawButton = NewButton(painel, "Withdraw");
        p->openWithdrawButtonDisabled = NewButton(painel, "WithdrawDisabled");
        root->SetActive(true);
        return p;
    }

    std::shared_ptr<platform::EmbeddedAdMediation> sdk;
};

// Two of five videos have been watched, so another may be watched and there is nothing to rescue
// yet.
const char* kWatching =
    R"({"success":true,"quantityMax":5,"quantityUser":2,"rewardsBalance":0,"canRescue":false,"value":0.5,)"
    R"("alreadyRescued":false,"canWithdraw":false,"minRescueValue":5})";

TEST_F(RewardsWindowsTest, AVideoFinishedAfterTheWindowClosedStillSendsOneSeenAndAClosedOneNone) {
    backend->Reply("/api/watch", 200, kWatching);
    backend->Reply("/api/watch/seen", 200, R"({"success":true,"canRescue":false,"status":"Anúncio registrado."})");
    auto* popup = NewWatchWindow();
    // Waits for the cached quantity as well as the panel, so the reply has been applied before an
    // ad is requested.
    ASSERT_TRUE(RunUntil([&] { return popup->quantityMaxCached == 5 && popup->painel->gameObject()->activeSelf(); }));
    // An ad may not be ready at the first call, so the request is repeated until one shows.
    // Checking IsShowing first avoids asking again while an ad is on screen.
    auto watch = [&] {
        return RunUntil([&] {
            if (!sdk->IsShowing()) popup->WatchRewardedVideo();
            return sdk->IsShowing();
        });
    };
    ASSERT_TRUE(watch());
    sdk->Close();
    // A request would need some frames to go out, so the zero is checked only after ten of them.
    Frames(10);
    EXPECT_EQ(Count("/api/watch/seen"), 0u);

    ASSERT_TRUE(watch());
    // The window is destroyed while the ad is still playing. The reward report therefore cannot
    // depend on the window being alive when the ad finishes.
    engine::Destroy(popup->gameObject());
    Frames(2);
    sdk->Finish();
    // Waits until the request has also left the in-flight list, then runs ten more frames, so that
    // a second report would be noticed.
    ASSERT_TRUE(RunUntil([&] { return Count("/api/watch/seen") == 1 && !RequestsInFlight::Busy(RequestKind::Seen); }));
    Frames(10);
    EXPECT_EQ(Count("/api/watch/seen"), 1u);
}

TEST_F(RewardsWindowsTest, TheRescueComparesTheBalanceWithTheMinimumInCents) {
    struct Case { const char* balance; bool enabled; };
    // The rescue adds 0.10 to the balance. In cents, 490 + 10 = 500 reaches the minimum of 500,
    // while 489 + 10 = 499 falls one short.
    for (auto c : {Case{"4.9", true}, Case{"4.89", false}}) {
        // Drops the requests of the previous case; the wait for exactly one rescue relies on
        // counting from zero.
        backend->Clear();
        backend->Reply("/api/watch", 200,
                       std::string(R"({"success":true,"quantityMax":5,"quantityUser":5,"canRescue":true,"value":0.1,)") +
                           R"("alreadyRescued":false,"canWithdraw":false,"minRescueValue":5,"rewardsBalance":)" + c.balance + "}");
        backend->Reply("/api/watch/rescue", 200, R"({"success":true,"status":"Resgatado!","canRescueAgain":true})");
        auto* popup = NewWatchWindow();
        ASSERT_TRUE(RunUntil([&] { return popup->quantityMaxCached == 5 && popup->painel->gameObject()->activeSelf(); }));
        popup->MakeRescueRewardRequisition();
        // The watch button returns because the reply says that another rescue is possible. Waiting
        // for it means the reply has been applied, not merely that the request was sent.
        ASSERT_TRUE(RunUntil([&] { return Count("/api/watch/rescue") == 1 && Shown(popup->watchRewardedAdButtonEnabled); }));
        EXPECT_EQ(Shown(popup->openWithdrawButton), c.enabled) << c.balance;
        EXPECT_NE(Shown(popup->openWithdrawButtonDisabled), c.enabled) << c.balance;
        EXPECT_EQ(popup->progressSlider->value, 0);
        engine::Destroy(popup->gameObject());
        Frames(1);
    }
}

TEST_F(RewardsWindowsTest, TheSeriesSkipsAnUnknownAwardAndHidesBothButtonsForADayOutsideIt) {
    struct Case { const char* reply; int items; bool plain; };
    // Award kind 7 is unknown and gets no item, so three entries leave two. The third entry keeps
    // its place in the series, which is why the second item reads "Dia 3" and not "Dia 2".
    const std::string awards = R"("awards":[{"award":0,"value":0},{"award":7,"value":1},{"award":1,"value":0.1}])";
    // The series has three days. Day 1 is a plain award and shows the plain button; days 4 and 0
    // lie outside the series and show neither button.
    for (auto c : {Case{R"("currentDay":1)", 2, true}, Case{R"("currentDay":4)", 2, false}, Case{R"("currentDay":0)", 2, false}}) {
        backend->Clear();
        backend->Reply("/api/checkin", 200, "{\"success\":true," + awards + "," + c.reply +
                                                R"(,"checkInDays":0,"checkInDoneToday":false,"accumulatedCheckInMoney":1.5})");
        auto* popup = NewCheckInWindow();
        // For the reply with day 0, current_day does not change, so the wait ends on the request
        // count instead.
        ASSERT_TRUE(RunUntil([&] { return popup->current_day != 0 || Count("/api/checkin") == 1; }));
        ASSERT_TRUE(RunUntil([&] { return popup->awards.size() == static_cast<size_t>(c.items); })) << c.reply;
        Frames(2);
        EXPECT_EQ(Shown(popup->checkInEnabledButton), c.plain) << c.reply;
        EXPECT_FALSE(Shown(popup->checkInWithAdButton)) << c.reply;
        EXPECT_TRUE(popup->painel->gameObject()->activeSelf()) << "the overlay closed";
        EXPECT_EQ(popup->accumulatedCheckInValueTMP->text, "R$ 1,50");
        EXPECT_EQ(popup->awards[1]->dayText->text, "Dia 3");
        engine::Destroy(popup->gameObject());
        Frames(1);
    }
}

TEST_F(RewardsWindowsTest, SevenDaysFillTwoRowsWithThePastDaysCheckedAndNoRowOfZero) {
    backend->Reply("/api/checkin", 200,
                   R"({"success":true,"awards":[{"award":0},{"award":1,"value":0.1},{"award":0},{"award":1,"value":0.5},)"
                   R"({"award":0},{"award":1,"value":1},{"award":1,"value":2}],"currentDay":3,"checkInDays":2,)"
                   R"("checkInDoneToday":false,"canWithdraw":false,"minRescueValue":5})");
    auto* popup = NewCheckInWindow();
    // A row of zero items is refused and the default of 5 stays, so seven days split into rows of
    // 5 and 2.
    EXPECT_FALSE(popup->SetAwardsPerRow(0));
    EXPECT_EQ(popup->awardsPerRow(), 5);
    ASSERT_TRUE(RunUntil([&] { return popup->awards.size() == 7; }));
    ASSERT_EQ(popup->horizontalGroups.size(), 2u);
    EXPECT_EQ(popup->horizontalGroups[0]->children().size(), 5u);
    EXPECT_EQ(popup->horizontalGroups[1]->children().size(), 2u);
    // Two check-ins are done, so indexes 0 and 1 carry the checkmark and the other five do not.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(popup->awards[i]->checkmarkImage->gameObject()->activeSelf(), i < 2) << i;
    // The third award in the reply is of kind 0, the kind without an ad, so the plain button shows
    // and the ad button does not.
    EXPECT_TRUE(Shown(popup->checkInEnabledButton)) << "day 3 is a plain day";
    EXPECT_FALSE(Shown(popup->checkInWithAdButton));
    EXPECT_TRUE(Shown(popup->openWithdrawButtonDisabled));
    EXPECT_EQ(MinimumToWithdrawText(5), "Você precisa ter no mínimo R$5,00 disponível para sacar.");
}

TEST(CheckInItemTest, MoneySpritesByValue) {
    // The item needs no game object here, because only its sprite choice is tested. The three
    // sprites are separate objects, so comparing pointers tells them apart.
    CheckInItem item;
    item.lowMoneySprite = std::make_shared<engine::Sprite>();
    item.mediumMoneySprite = std::make_shared<engine::Sprite>();
    item.bigMoneySprite = std::make_shared<engine::Sprite>();
    EXPECT_EQ(item.GetMoneySprite(0.1f), item.lowMoneySprite);
    // 0.5 and 1.0 both give the medium sprite, so 1.0 is not yet big; 0.1 falls below that range
    // and 2.0 above it.
    EXPECT_EQ(item.GetMoneySprite(0.5f), item.mediumMoneySprite);
    EXPECT_EQ(item.GetMoneySprite(1.0f), item.mediumMoneySprite);
    EXPECT_EQ(item.GetMoneySprite(2.0f), item.bigMoneySprite);
}

} // namespace
} // namespace mirel::test
