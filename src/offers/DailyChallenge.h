#pragma once
// The daily challenge: on the home screen it asks the backend for the challenges and the database
// which one to offer now, and opens "DailyChallengeModal" with it. Taking it opens its link
// (tagged "CHALLENGE"), records the answer, then books its points once under "daily_challenge_" + id;
// declining records the answer false, so it is not offered again either.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/backend/BackendRecords.h"

#include <string>

namespace Kovalto {

class DailyChallangeModal : public engine::ComponentOf<DailyChallangeModal> {
public:
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> points;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> closeButton;
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(description);
        remap(points);
        remap(yesButton);
        remap(noButton);
        remap(closeButton);
    }
};

class DailyChallenge : public engine::ComponentOf<DailyChallenge> {
public:
    static constexpr const char* kWindowName = "DailyChallengeModal";
    static constexpr const char* kCampaignPrefix = "CHALLENGE";

    std::string tagModal = "API";
    Networking::DailyChallengeData challengeData;
    bool isTestMode = false;
    std::string jsonTest;

    void Start() override;
    void IWantNow();
    void IDontWant();

private:
    void Offer(Networking::DailyChallenges challenges);
    void Open(const Networking::DailyChallengeData& challenge);
    void Answer(bool answer);
    bool _answering = false;
};

} // namespace Kovalto
