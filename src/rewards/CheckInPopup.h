#pragma once
// The daily check-in window: the series of days as the backend gives it, today's check-in (plain or
// after a rewarded video), the accumulated money and the way to withdraw it.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/ServerResult.h"
#include "src/rewards/CheckInItem.h"

#include <string>
#include <vector>

namespace Kovalto::Rewards {

class CheckInPopup : public engine::ComponentOf<CheckInPopup> {
public:
    static constexpr int kDefaultAwardsPerRow = 5;

    std::string popupName;
    engine::Ref<engine::Text> accumulatedCheckInValueTMP;
    engine::Ref<engine::Button> checkInEnabledButton, checkInWithAdButton, checkInDisabledButton;
    engine::Ref<engine::Button> openWithdrawButton, openWithdrawButtonDisabled;
    engine::Ref<engine::GameObject> horizontalLayoutGroupTemplate;
    engine::Ref<CheckInItem> itemBaseTemplate;
    engine::Ref<engine::GameObject> instantiateParent;
    int itemsInstantiated = 0;
    std::vector<engine::Ref<engine::GameObject>> horizontalGroups;
    std::vector<engine::Ref<CheckInItem>> awards;
    int check_in_days = 0;
    int current_day = 0;
    float accumulated_check_in_money = 0;
    std::string accumulatedMoneyDefaultText;
    Networking::CheckIn myCheckIn;
    engine::Ref<engine::RectTransform> painel;

    int awardsPerRow() const { return _awardsPerRow; }
    // Refuses (logged) anything below 1: a row must hold at least one day.
    bool SetAwardsPerRow(int value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void MakeCheckInRequisition();
    void OnCheckInButtonClicked();
    void OnCheckInWithRewardedButtonClicked();
    void SetAccumulatedMoneyText(float value);

    void OnCheckInReply(const Networking::ServerResult<Networking::CheckIn>& result);
    void OnSetCheckInReply(const Networking::ServerResult<Networking::SetCheckIn>& result);

private:
    void BuildSeries(const Networking::CheckIn& checkIn);
    engine::GameObject* RowFor(int index);
    void SetWithdrawButtons(bool canWithdraw);
    void CloseOverlay();
    // Sends today's check-in; the reply reaches this window only if it still exists.
    static void SendCheckIn(engine::Ref<CheckInPopup> self, std::string popupName, int checkInDays, int currentDay);

    int _awardsPerRow = kDefaultAwardsPerRow;
    int _disabledWithdrawListener = 0;
};

} // namespace Kovalto::Rewards
