/*
 * Holds the widgets, text formats and cached amounts of one window, with the methods that switch
 * it between watching, redeeming and done for today. Each request method has a matching handler
 * for its reply; the first handler stores the amounts that the later ones work from.
 */
#pragma once
// The watch-and-earn window: today's series of rewarded videos with its progress, the rescue of its
// value, the balance and the way to withdraw it.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/ServerResult.h"

#include <string>

namespace Kovalto::Rewards {

class WatchAndEarnPopup : public engine::ComponentOf<WatchAndEarnPopup> {
public:
    std::string popupName;
    // Area covered by the loading overlay while a request is pending; when unassigned, no overlay
    // is shown.
    engine::Ref<engine::RectTransform> painel;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Button> watchRewardedAdButtonEnabled, watchRewardedAdButtonDisabled, watchRewardedAdButtonTomorrow;
    engine::Ref<engine::Button> rescueButtonEnabled, rescueButtonDisabled, rescueButtonTomorrow;
    engine::Ref<engine::Text> rewardsBalanceTMP, descriptionTMP;
    // {0} is the count and {1} the maximum, so 2 of 5 reads "Progresso: 2/5".
    std::string sliderBaseText = "Progresso: {0}/{1}";
    // {0} receives text already formatted by MoneyText, not a number: 4.9 arrives as "4,90".
    std::string rewardsBalanceBaseText = "Valor que será adicionado no próximo saque: <#17FF00>R$ {0}</color>.";
    std::string rescueBalanceBaseText = "Resgatar R$ {0}";
    // In reais. Set from the backend's reply, then raised by valueCached after each successful
    // redeem.
    float rewardedBalanceCached = 0;
    float valueCached = 0;
    int quantityMaxCached = 0;
    // In reais, and compared in whole cents. It also appears in the message of the disabled
    // withdraw button.
    float minRequiredValueToWithdraw = 0;
    engine::Ref<engine::Button> openWithdrawButton, openWithdrawButtonDisabled;
    Networking::WatchAndEarn watchAndEarnData;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void SetSlider(int userValue, int maxValue);
    void IncrementSlider();
    void SetRewardsBalanceText(float value);
    void SetRescueButtonsText(float value);
    void SetWatchRewardedAdButton(bool isActive);
    void SetRescueButton(bool isActive);
    void SetWatchRewardedAdButtonAsTomorrow();
    void SetRescueButtonAsTomorrow();
    void SetUIAsCanRescue(float value);
    void SetUIAsCanNotRescue(float value);

    void MakeWatchAndEarnRequisition();
    void WatchRewardedVideo();
    void MakeRescueRewardRequisition();

    void OnWatchAndEarnReply(const Networking::ServerResult<Networking::WatchAndEarn>& result);
    void OnSeenReply(const Networking::ServerResult<Networking::SetWatchAndEarnSeen>& result);
    void OnRescueReply(const Networking::ServerResult<Networking::RescueWatchAndEarn>& result);

private:
    void SetWithdrawButtons(bool canWithdraw);
    void CloseOverlay();
    void SetDoneForToday();
    static void SendSeen(engine::Ref<WatchAndEarnPopup> self, std::string popupName);
    // The progress count itself; the slider widget only displays it.
    int _sliderValue = 0;
};

} // namespace Kovalto::Rewards
