/*
 * Extends the level id payload with play counters and a status. GetCustomerParameters reads the
 * fields as they stand at that moment, then lets LevelID add levelId to the same map and return
 * it. The counters therefore have to be filled before the event is raised.
 */
#pragma once
// What analytics learn about a played level; the raiser fills the counters.
#include "src/events/LevelID.h"

namespace Kovalto {

class LevelData : public LevelID {
public:
    explicit LevelData(std::string levelId) : LevelID(std::move(levelId)) {}
    CustomerParameters& GetCustomerParameters() override {
        // These keys are literals apart from the field names; renaming a field leaves them
        // unchanged.
        AddCustomerParameter("timeComplete", timeComplete);
        AddCustomerParameter("rewardedVideosWatched", rewardedVideosWatched);
        AddCustomerParameter("numberBoosters", numberBoosters);
        AddCustomerParameter("levelStatus", levelStatus);
        AddCustomerParameter("numberWrongTimes", numberWrongTimes);
        AddCustomerParameter("numberTimesWachedRewardedContinue", numberTimesWachedRewardedContinue);
        AddCustomerParameter("numberTimesWachedRewardedBooster", numberTimesWachedRewardedBooster);
        return LevelID::GetCustomerParameters();
    }

    float timeComplete = 0;
    int rewardedVideosWatched = 0;
    int numberBoosters = 0;
    std::string levelStatus;
    int numberWrongTimes = 0;
    int numberTimesWachedRewardedContinue = 0;
    int numberTimesWachedRewardedBooster = 0;
};

} // namespace Kovalto
