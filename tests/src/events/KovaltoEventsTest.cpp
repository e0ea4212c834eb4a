/*
 * Checks the event payloads and the subscriber hub on their own, without analytics handlers. A
 * payload rebuilds its parameter list when GetCustomerParameters is called, and Find then looks a
 * key up in that list, so the tests call them in that order. Triggers pass a shared payload to the
 * subscribers of an event in the order they subscribed. The hub is shared by the whole process and
 * is emptied by an engine reset.
 */
#include "src/events/KovaltoEvents.h"
#include "src/database/User.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

using namespace Kovalto;

namespace {

class KovaltoEventsTest : public mirel::test::EngineTest {};

// Collects the keys in iteration order, so comparisons against its result check order as well as
// presence.
std::vector<std::string> Keys(CustomerParameters& p) {
    std::vector<std::string> keys;
    for (auto& [k, v] : p)
        keys.push_back(k);
    return keys;
}

TEST_F(KovaltoEventsTest, PayloadsListTheirKeysInOrderAndARemovedKeyNeverReturns) {
    LevelData level("12");
    level.levelStatus = "win";
    EXPECT_EQ(
        Keys(level.GetCustomerParameters()),
        (std::vector<std::string>{"timeComplete", "rewardedVideosWatched", "numberBoosters", "levelStatus",
                                  "numberWrongTimes", "numberTimesWachedRewardedContinue",
                                  "numberTimesWachedRewardedBooster", "levelId"}));
    level.RemoveCustomerParameter("levelId");
    level.RemoveCustomerParameter("levelId"); // listed twice, still removed
    level.numberBoosters = 3;
    // Listing again refreshes the values but leaves removed keys out: eight keys less levelId
    // makes seven, and numberBoosters now reads 3.
    auto& again = level.GetCustomerParameters();
    EXPECT_EQ(again.size(), 7u);
    EXPECT_EQ(level.Find("levelId"), nullptr);
    EXPECT_EQ(std::get<int>(*level.Find("numberBoosters")), 3); // re-added with the current value

    ExchangePointsForMoney pix(ExchangeForMoney::TypeExchangeForMoney::Pix, 12.5f, 300);
    EXPECT_EQ(Keys(pix.GetCustomerParameters()),
              (std::vector<std::string>{"pointsToTrade", "typeExchange", "moneyTransfer"}));
    EXPECT_EQ(std::get<std::string>(*pix.Find("typeExchange")), "Pix");
    ExchangeIndicationsForMoney paypal(ExchangeForMoney::TypeExchangeForMoney::Paypal, 5.f, 10);
    EXPECT_EQ(Keys(paypal.GetCustomerParameters()),
              (std::vector<std::string>{"indicationsToTrade", "typeExchange", "moneyTransfer"}));
    EXPECT_EQ(std::get<std::string>(*paypal.Find("typeExchange")), "Paypal");

    BoosterID booster("bomb", "4");
    EXPECT_EQ(Keys(booster.GetCustomerParameters()), (std::vector<std::string>{"boosterId", "levelId"}));
    // This payload lists no parameters, even though it was constructed with values.
    PointsReceivedData points(1, 10);
    EXPECT_TRUE(points.GetCustomerParameters().empty());
    EXPECT_EQ(points.typePointsReceived, "");
    EXPECT_STREQ(MirelEventTypeName(MirelEventType::exchangePointsForMoney), "exchangePointsForMoney");
}

// Subscriptions are not deduplicated: the same handler added twice runs twice, and each addition
// has its own token for Unsubscribe.
TEST_F(KovaltoEventsTest, TriggersCallSubscribersInOrderTwiceWhenAddedTwiceAndNothingBefore) {
    KovaltoEvents::OnLevelStartedTrigger(std::make_shared<LevelID>("1")); // nobody listens: nothing happens
    std::vector<std::string> calls;
    auto handler = [&](const std::shared_ptr<LevelID>& l) { calls.push_back("a" + l->levelId); };
    KovaltoEvents::OnLevelStarted.Subscribe(handler);
    int second = KovaltoEvents::OnLevelStarted.Subscribe(handler);
    // Removes the second subscription while the event is being raised. The removal must not
    // disturb the raise in progress, so "2" gives a2, a2, b2 and "3" gives a3, b3.
    KovaltoEvents::OnLevelStarted.Subscribe([&](const std::shared_ptr<LevelID>& l) {
        calls.push_back("b" + l->levelId);
        KovaltoEvents::OnLevelStarted.Unsubscribe(second); // takes effect from the next raise
    });
    KovaltoEvents::OnLevelStartedTrigger(std::make_shared<LevelID>("2"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "a2", "b2"}));
    calls.clear();
    KovaltoEvents::OnLevelStartedTrigger(std::make_shared<LevelID>("3"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3"}));
    // The token is already used up: b tried it again during the second raise, and a further
    // attempt simply reports false.
    EXPECT_FALSE(KovaltoEvents::OnLevelStarted.Unsubscribe(second));

    engine::Engine::Reset(); // the hub starts empty again
    EXPECT_EQ(KovaltoEvents::OnLevelStarted.Count(), 0u);
}

TEST_F(KovaltoEventsTest, TheUserPayloadCarriesTheCurrentPlayersIdAndLogoutMayCarryNobody) {
    auto player = std::make_shared<DataBase::Player>();
    player->SetId("uid-1");
    // The client is left without an id, so the "uid-1" found below can only have come from the
    // player.
    auto user = std::make_shared<DataBase::User>(std::make_shared<DataBase::Client_Model>(), player);
    std::vector<std::shared_ptr<DataBase::User>> seen;
    KovaltoEvents::OnLogoutEvent.Subscribe(
        [&](const std::shared_ptr<DataBase::User>& u) { seen.push_back(u); });
    KovaltoEvents::OnLogoutTrigger(user);
    KovaltoEvents::OnLogoutTrigger(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // The immediately invoked lambda forces the listing before the lookup, since Find reads what
    // GetCustomerParameters has filled in.
    EXPECT_EQ(std::get<std::string>(*[&] {
                  seen[0]->GetCustomerParameters();
                  return seen[0]->Find("id");
              }()),
              "uid-1");
    // Subscribers are called even for a null user, so a logout handler has to check the pointer
    // before using it.
    EXPECT_EQ(seen[1], nullptr);
}

} // namespace
