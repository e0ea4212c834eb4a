#pragma once
// The entry producers: each computes what it pays when asked, so the points multiplier in force at
// that moment applies (cut to a whole number toward zero: 1.5 pays like 1, 2.0 like 2).
#include "src/backend/BackendRecords.h"
#include "src/database/ISavePoints.h"

#include <functional>
#include <string>

namespace Kovalto::DataBase {

class PointsMultiplier {
public:
    // The current multiplier; 1 until the multiplier feature installs its source.
    static float Current();
    static void SetSource(std::function<float()> source);
    // points × the multiplier cut to a whole number, exact in 64 bits. The multiplier comes from
    // outside: one that is not a number or beyond the int range gives a result outside the int
    // range, which the booking refuses.
    static int64_t Apply(int points);
};

class SaveLevelPoints : public ISavePoints {
public:
    static constexpr const char* key = "level_";
    SaveLevelPoints(std::string level_id, int points) : level_id(std::move(level_id)), points(points) {}
    SavePointsData SavePoints() override { return {PointsMultiplier::Apply(points), key + level_id, ""}; }

    std::string level_id;
    int points;
};

class SaveOfferwallPointsData : public ISavePoints {
public:
    static constexpr const char* key = "offerwall_";
    explicit SaveOfferwallPointsData(Networking::Campaign campaign) : campaign(std::move(campaign)) {}
    SavePointsData SavePoints() override {
        return {PointsMultiplier::Apply(campaign.points), key + std::to_string(campaign.id),
                campaign.description};
    }

    Networking::Campaign campaign;
};

class SaveDailyChallengePoints : public ISavePoints {
public:
    static constexpr const char* key = "daily_challenge_";
    explicit SaveDailyChallengePoints(Networking::DailyChallengeData challengeData)
        : challengeData(std::move(challengeData)) {}
    SavePointsData SavePoints() override {
        return {PointsMultiplier::Apply(challengeData.points), key + std::to_string(challengeData.id),
                challengeData.title};
    }

    Networking::DailyChallengeData challengeData;
};

class SaveConfirmedEmail : public ISavePoints {
public:
    static constexpr const char* key = "confirmed_email";
    static constexpr const char* description = "Confirmação do email";
    static constexpr int points = 35;
    SavePointsData SavePoints() override { return {points, key, description}; }
};

} // namespace Kovalto::DataBase
