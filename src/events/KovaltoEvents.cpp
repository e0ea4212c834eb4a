/*
 * Holds the storage of the hub's events and the triggers that raise them. A trigger passes its
 * shared pointer straight to Raise, which calls the subscribers on the caller's thread before it
 * returns, with no null check on the way. Nothing here catches, so an exception from a subscriber
 * leaves the trigger and the later subscribers are not called; the forwarders of
 * KovaltoEventsHandler catch listener failures themselves.
 */
#include "src/events/KovaltoEvents.h"

namespace Kovalto {

// Built with the default Process lifetime, so the first Subscribe to each registers a reset hook
// that empties its list. Do not subscribe from another file's static initialiser: the order
// between files is not fixed.
HubEvent<DataBase::User> KovaltoEvents::OnLoginEvent;
HubEvent<DataBase::User> KovaltoEvents::OnLogoutEvent;
HubEvent<PointsReceivedData> KovaltoEvents::OnPointsReceivedEvent;
HubEvent<LevelID> KovaltoEvents::OnLevelStarted;
HubEvent<LevelData> KovaltoEvents::OnLevelFinished;
HubEvent<LevelData> KovaltoEvents::OnLevelQuit;
HubEvent<BoosterID> KovaltoEvents::OnBoosterActivated;
HubEvent<RewardedVideoID> KovaltoEvents::OnRewardedVideoWatched;
HubEvent<ExchangePointsForMoney> KovaltoEvents::OnExchangePointsForMoney;
HubEvent<ExchangeIndicationsForMoney> KovaltoEvents::OnExchangeIndicationsForMoney;

void KovaltoEvents::OnLoginTrigger(const std::shared_ptr<DataBase::User>& user) {
    OnLoginEvent.Raise(user);
}
void KovaltoEvents::OnLogoutTrigger(const std::shared_ptr<DataBase::User>& user) {
    OnLogoutEvent.Raise(user);
}
void KovaltoEvents::OnPointsReceivedTrigger(const std::shared_ptr<PointsReceivedData>& pointsReceivedData) {
    OnPointsReceivedEvent.Raise(pointsReceivedData);
}
void KovaltoEvents::OnLevelStartedTrigger(const std::shared_ptr<LevelID>& levelId) {
    OnLevelStarted.Raise(levelId);
}
void KovaltoEvents::OnLevelFinishedTrigger(const std::shared_ptr<LevelData>& levelData) {
    OnLevelFinished.Raise(levelData);
}
void KovaltoEvents::OnLevelQuitTrigger(const std::shared_ptr<LevelData>& levelData) {
    OnLevelQuit.Raise(levelData);
}
void KovaltoEvents::OnBoosterTrigger(const std::shared_ptr<BoosterID>& booterId) {
    OnBoosterActivated.Raise(booterId);
}
void KovaltoEvents::OnRewardedVideoWatchedTrigger(const std::shared_ptr<RewardedVideoID>& rewardedVideoID) {
    OnRewardedVideoWatched.Raise(rewardedVideoID);
}
void KovaltoEvents::OnExchangePointsForMoneyTrigger(
    const std::shared_ptr<ExchangePointsForMoney>& exchangePointsForMoney) {
    OnExchangePointsForMoney.Raise(exchangePointsForMoney);
}
void KovaltoEvents::OnExchangeIndicationsForMoneyTrigger(
    const std::shared_ptr<ExchangeIndicationsForMoney>& exchangeIndicationsForMoney) {
    OnExchangeIndicationsForMoney.Raise(exchangeIndicationsForMoney);
}

} // namespace Kovalto
