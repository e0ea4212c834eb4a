/*
 * Gives each kind of announcement a typed HubEvent and a matching trigger, so the compiler ties
 * the payload type to the event. Code that announces something calls the trigger; code that
 * listens calls Subscribe on the public event and keeps the returned id if it will unsubscribe.
 * With no subscribers a trigger does nothing.
 */
#pragma once
// The static event hub through which game and economy code announces what happened; analytics
// handlers subscribe to it. Triggers call the subscribers synchronously, in subscription order.
#include "src/events/BoosterID.h"
#include "src/events/ExchangeForMoney.h"
#include "src/events/HubEvent.h"
#include "src/events/LevelData.h"
#include "src/events/LevelID.h"
#include "src/events/MirelEventType.h"
#include "src/events/PointsReceivedData.h"

#include <memory>

namespace Kovalto::DataBase {
// Declared only, since a shared_ptr can be named and passed on without the full type. Code that
// reads the user must include src/database/User.h.
class User;
}

namespace Kovalto {

class KovaltoEvents {
public:
    static HubEvent<DataBase::User> OnLoginEvent;
    static HubEvent<DataBase::User> OnLogoutEvent;
    static HubEvent<PointsReceivedData> OnPointsReceivedEvent;
    static HubEvent<LevelID> OnLevelStarted;
    // Finishing and quitting share the LevelData payload; the event itself tells them apart.
    static HubEvent<LevelData> OnLevelFinished;
    static HubEvent<LevelData> OnLevelQuit;
    static HubEvent<BoosterID> OnBoosterActivated;
    static HubEvent<RewardedVideoID> OnRewardedVideoWatched;
    static HubEvent<ExchangePointsForMoney> OnExchangePointsForMoney;
    static HubEvent<ExchangeIndicationsForMoney> OnExchangeIndicationsForMoney;

    // The logout payload may be null (nobody was signed in).
    static void OnLoginTrigger(const std::shared_ptr<DataBase::User>& user);
    // A null user still reaches the subscribers, so each must check before it reads the payload.
    static void OnLogoutTrigger(const std::shared_ptr<DataBase::User>& user);
    static void OnPointsReceivedTrigger(const std::shared_ptr<PointsReceivedData>& pointsReceivedData);
    static void OnLevelStartedTrigger(const std::shared_ptr<LevelID>& levelId);
    static void OnLevelFinishedTrigger(const std::shared_ptr<LevelData>& levelData);
    static void OnLevelQuitTrigger(const std::shared_ptr<LevelData>& levelData);
    static void OnBoosterTrigger(const std::shared_ptr<BoosterID>& booterId);
    static void OnRewardedVideoWatchedTrigger(const std::shared_ptr<RewardedVideoID>& rewardedVideoID);
    static void
    OnExchangePointsForMoneyTrigger(const std::shared_ptr<ExchangePointsForMoney>& exchangePointsForMoney);
    static void OnExchangeIndicationsForMoneyTrigger(
        const std::shared_ptr<ExchangeIndicationsForMoney>& exchangeIndicationsForMoney);
};

} // namespace Kovalto
