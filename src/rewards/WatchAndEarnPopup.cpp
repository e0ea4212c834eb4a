/*
 * Drives the window where a player watches rewarded videos and then redeems their value. Start
 * hooks the buttons and asks for today's state; that reply fills the cached amounts and picks the
 * button variants to show. A watched video passes through two ad callbacks to SendSeen and
 * OnSeenReply, which moves the progress on, while a redeem ends in OnRescueReply, which works out
 * the new balance from the cached amounts. Replies may come after the window is gone, so the
 * callbacks hold a Ref and test it before use.
 */
#include "src/rewards/WatchAndEarnPopup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Format.h"
#include "src/ads/AdsAPI.h"
#include "src/backend/KovaltoRequests.h"
#include "src/rewards/RewardsCommon.h"
#include "src/ui/Loading.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Rewards {

using Networking::KovaltoRequests;

namespace {
// An unassigned button is skipped, so the callers can switch variants without testing each one.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}
constexpr const char* kDoneToday = "O bônus de hoje foi resgatado.";
constexpr const char* kComeTomorrow = "Você já resgatou o bônus de hoje, volte amanhã.";
} // namespace

void WatchAndEarnPopup::Start() {
    engine::Ref<WatchAndEarnPopup> self(this);
    // Wraps an action in a listener that tests its Ref first, so a press arriving after the window
    // is gone does nothing. Buttons left unassigned get no listener.
    auto hook = [&](const engine::Ref<engine::Button>& button, std::function<void(WatchAndEarnPopup&)> action) {
        if (button)
            button->onClick.AddListener([self, action] {
                if (self) action(*self);
            });
    };
    hook(watchRewardedAdButtonEnabled, [](WatchAndEarnPopup& p) { p.WatchRewardedVideo(); });
    // The Disabled and Tomorrow variants still take presses: they explain why the action is not
    // available instead of performing it.
    hook(watchRewardedAdButtonDisabled, [](WatchAndEarnPopup& p) {
        ShowOkPopup(p.popupName, "Anúncios!", "Você já viu todos os anúncios. Resgate sua recompensa.");
    });
    hook(watchRewardedAdButtonTomorrow, [](WatchAndEarnPopup& p) { ShowOkPopup(p.popupName, "Indisponível!", kComeTomorrow); });
    hook(rescueButtonEnabled, [](WatchAndEarnPopup& p) { p.MakeRescueRewardRequisition(); });
    hook(rescueButtonDisabled, [](WatchAndEarnPopup& p) {
        ShowOkPopup(p.popupName, "Indisponível!", "Veja todos os anúncios para resgatar sua recompensa.");
    });
    hook(rescueButtonTomorrow, [](WatchAndEarnPopup& p) { ShowOkPopup(p.popupName, "Indisponível!", kComeTomorrow); });
    // The minimum is read when the button is pressed, not when it is hooked, so the message
    // carries the amount stored by the reply.
    hook(openWithdrawButtonDisabled, [](WatchAndEarnPopup& p) {
        ShowOkPopup(p.popupName, "Erro!", MinimumToWithdrawText(p.minRequiredValueToWithdraw));
    });
    MakeWatchAndEarnRequisition();
}

void WatchAndEarnPopup::OnDestroy() {
    for (auto* button : {&watchRewardedAdButtonEnabled, &watchRewardedAdButtonDisabled, &watchRewardedAdButtonTomorrow,
                         &rescueButtonEnabled, &rescueButtonDisabled, &rescueButtonTomorrow})
        if (*button) (*button)->onClick.RemoveAllListeners();
}

// Passes all the Ref fields of the class to the remapper; a Ref added to the header needs its own
// line here.
void WatchAndEarnPopup::RemapRefs(const engine::RefRemapper& remap) {
    remap(painel);
    remap(progressSlider);
    remap(progressText);
    remap(watchRewardedAdButtonEnabled);
    remap(watchRewardedAdButtonDisabled);
    remap(watchRewardedAdButtonTomorrow);
    remap(rescueButtonEnabled);
    remap(rescueButtonDisabled);
    remap(rescueButtonTomorrow);
    remap(rewardsBalanceTMP);
    remap(descriptionTMP);
    remap(openWithdrawButton);
    remap(openWithdrawButtonDisabled);
}

void WatchAndEarnPopup::SetSlider(int userValue, int maxValue) {
    // Stored before the early return, so the count stays right even when no slider is assigned and
    // IncrementSlider can go on from it.
    _sliderValue = userValue;
    if (!progressSlider) return;
    // The range goes in before the value, so the new value is not measured against the previous
    // maximum.
    progressSlider->minValue = 0;
    progressSlider->maxValue = static_cast<float>(maxValue);
    progressSlider->SetValue(static_cast<float>(userValue));
    if (auto* text = progressSlider->gameObject()->GetComponentInChildren<engine::Text>(true))
        text->text = engine::Format(sliderBaseText, userValue, maxValue).value_or(sliderBaseText);
}

void WatchAndEarnPopup::IncrementSlider() {
    // The maximum is taken from the slider when there is one, else from the last accepted reply.
    // With 2 of 5 on show this ends in SetSlider(3, 5).
    int max = progressSlider ? static_cast<int>(progressSlider->maxValue) : quantityMaxCached;
    SetSlider(_sliderValue + 1, max);
}

void WatchAndEarnPopup::SetRewardsBalanceText(float value) {
    if (rewardsBalanceTMP) rewardsBalanceTMP->text = FormatMoney(rewardsBalanceBaseText, value);
}

// Writes the amount on both variants, because SetRescueButton later swaps them without touching
// their texts. The Tomorrow variant carries no amount.
void WatchAndEarnPopup::SetRescueButtonsText(float value) {
    for (auto* button : {&rescueButtonEnabled, &rescueButtonDisabled})
        if (*button)
            if (auto* text = (*button)->gameObject()->GetComponentInChildren<engine::Text>(true))
                text->text = FormatMoney(rescueBalanceBaseText, value);
}

void WatchAndEarnPopup::SetWatchRewardedAdButton(bool isActive) {
    SetShown(watchRewardedAdButtonEnabled, isActive);
    SetShown(watchRewardedAdButtonDisabled, !isActive);
    // Hidden here too, since an earlier SetDoneForToday may have left it on show.
    SetShown(watchRewardedAdButtonTomorrow, false);
}

void WatchAndEarnPopup::SetRescueButton(bool isActive) {
    SetShown(rescueButtonEnabled, isActive);
    SetShown(rescueButtonDisabled, !isActive);
    SetShown(rescueButtonTomorrow, false);
}

void WatchAndEarnPopup::SetWatchRewardedAdButtonAsTomorrow() {
    SetShown(watchRewardedAdButtonEnabled, false);
    SetShown(watchRewardedAdButtonDisabled, false);
    SetShown(watchRewardedAdButtonTomorrow, true);
}

void WatchAndEarnPopup::SetRescueButtonAsTomorrow() {
    SetShown(rescueButtonEnabled, false);
    SetShown(rescueButtonDisabled, false);
    SetShown(rescueButtonTomorrow, true);
}

// Watching and redeeming exclude each other: once the value can be redeemed the watch button turns
// into its Disabled variant, and SetUIAsCanNotRescue does the reverse.
void WatchAndEarnPopup::SetUIAsCanRescue(float value) {
    SetWatchRewardedAdButton(false);
    SetRescueButton(true);
    SetRescueButtonsText(value);
}

void WatchAndEarnPopup::SetUIAsCanNotRescue(float value) {
    SetWatchRewardedAdButton(true);
    SetRescueButton(false);
    SetRescueButtonsText(value);
}

// Leaves the slider alone: OnWatchAndEarnReply fills it itself, and after a redeem it keeps the
// count it had.
void WatchAndEarnPopup::SetDoneForToday() {
    SetWatchRewardedAdButtonAsTomorrow();
    SetRescueButtonAsTomorrow();
    if (descriptionTMP) descriptionTMP->text = kDoneToday;
}

void WatchAndEarnPopup::SetWithdrawButtons(bool canWithdraw) {
    SetShown(openWithdrawButton, canWithdraw);
    SetShown(openWithdrawButtonDisabled, !canWithdraw);
}

void WatchAndEarnPopup::CloseOverlay() {
    if (painel) Loading::CloseLoading(painel.get());
}

// The overlay raised here stays up until OnWatchAndEarnReply takes it down, which it does on each
// of its paths.
void WatchAndEarnPopup::MakeWatchAndEarnRequisition() {
    if (painel) Loading::ShowLoading(painel.get());
    engine::Ref<WatchAndEarnPopup> self(this);
    KovaltoRequests::GetWatchAndEarn(CurrentPlayerId(), [self](Networking::ServerResult<Networking::WatchAndEarn> r) {
        if (self) self->OnWatchAndEarnReply(r);
    });
}

void WatchAndEarnPopup::OnWatchAndEarnReply(const Networking::ServerResult<Networking::WatchAndEarn>& result) {
    engine::Ref<WatchAndEarnPopup> self(this);
    // Runs when the message is dismissed, by which time the window may already be gone.
    auto closeWindow = [self] {
        if (self) Manager::WindowManager::CloseWindow(self->gameObject()->GetComponent<Manager::Window>());
    };
    // No usable answer means nothing to display, so dismissing the message closes the window as
    // well. `result` is tested beside isSuccess because it is dereferenced below.
    if (!result.isSuccess || !result.result) {
        ShowOkPopup(popupName, kServerErrorHeader, kServerErrorText, closeWindow);
        CloseOverlay();
        return;
    }
    const auto& data = *result.result;
    if (!data.success) {
        // Here the backend answered but refused. Leaving by the close button also closes the
        // window, so the player is not left with an unfilled one.
        ShowOkPopupClosing(popupName, "Erro!", "Erro ao abrir Assista e Ganhe. Tente novamente mais tarde.", closeWindow);
    } else {
        watchAndEarnData = data;
        // OnRescueReply relies on these three to update the screen without another request.
        rewardedBalanceCached = data.rewardsBalance;
        valueCached = data.value;
        quantityMaxCached = data.quantityMax;
        // Takes precedence over canRescue. The bar is drawn full from quantityMax alone, as 5/5
        // for a maximum of 5, whatever quantityUser says.
        if (data.alreadyRescued) {
            SetSlider(data.quantityMax, data.quantityMax);
            SetDoneForToday();
        } else {
            if (data.canRescue) SetUIAsCanRescue(data.value);
            else SetUIAsCanNotRescue(data.value);
            SetSlider(data.quantityUser, data.quantityMax);
        }
        SetRewardsBalanceText(data.rewardsBalance);
    }
    // Done for a refused reply too, so the withdraw buttons follow the values it carries.
    minRequiredValueToWithdraw = data.minRescueValue;
    SetWithdrawButtons(data.canWithdraw);
    CloseOverlay();
}

void WatchAndEarnPopup::WatchRewardedVideo() {
    // A video whose "seen" could not be sent would be lost: none starts while one is under way.
    if (RequestsInFlight::Busy(RequestKind::Seen)) return;
    if (!Ads::AdsAPI::IsInitialized()) {
        engine::Log::Warning("No rewarded video: the ads are not initialized");
        return;
    }
    engine::Ref<WatchAndEarnPopup> self(this);
    // Copied because popupName goes away with the window, while the answer may still have to be
    // shown under that name.
    std::string name = popupName;
    Ads::AdsAPI::ShowRewardedVideo([self, name](Ads::AdsResult shown) {
        Loading::CloseLoading();
        if (shown.adsStatus != Ads::AdsStatus::Success) return;
        // The reward callback is registered only after the video is reported as shown, and only
        // its own Success leads to SendSeen. A video that was shown but not rewarded is logged and
        // not counted.
        Ads::AdsAPI::SetCallbackRewarded([self, name](Ads::AdsResult reward) {
            Loading::CloseLoading();
            if (reward.adsStatus != Ads::AdsStatus::Success) {
                engine::Log::Info("não viu o anuncio de rewarded");
                return;
            }
            if (self && self->painel) Loading::ShowLoading(self->painel.get());
            SendSeen(self, name);
        });
    });
}

// Static and given a Ref that may be empty, so a rewarded video is reported to the backend even if
// the window closed while it played.
void WatchAndEarnPopup::SendSeen(engine::Ref<WatchAndEarnPopup> self, std::string name) {
    // Can fail although WatchRewardedVideo tested Busy, as another request of this kind may have
    // begun during the video. The overlay raised by the caller is then taken down here, since no
    // reply will do it.
    if (!RequestsInFlight::Begin(RequestKind::Seen)) {
        if (self) self->CloseOverlay();
        return;
    }
    KovaltoRequests::SetWatchAndEarnSeen(CurrentPlayerId(), [self, name](Networking::ServerResult<Networking::SetWatchAndEarnSeen> r) {
        // Released before anything else, so the kind is free again whether the request succeeded,
        // failed or outlived the window.
        RequestsInFlight::End(RequestKind::Seen);
        if (self) {
            self->OnSeenReply(r);
            return;
        }
        // The window was closed while the video played: the answer is still told.
        if (!r.isSuccess || !r.result) ShowOkPopup(name, kServerErrorHeader, kServerErrorText);
        else ShowOkPopup(name, "Aviso!", r.result->status);
    });
}

void WatchAndEarnPopup::OnSeenReply(const Networking::ServerResult<Networking::SetWatchAndEarnSeen>& result) {
    if (!result.isSuccess || !result.result) {
        ShowOkPopup(popupName, kServerErrorHeader, kServerErrorText);
    } else {
        const auto& reply = *result.result;
        if (reply.success) {
            // The progress moves on by one locally instead of being fetched again.
            IncrementSlider();
            engine::Log::Info(std::string("canWithdraw = ") + (reply.canWithdraw ? "True" : "False"));
            // One flag sets both buttons in opposite ways: while canRescue is false the player can
            // watch on, and once it is true only the redeem button is active.
            SetWatchRewardedAdButton(!reply.canRescue);
            SetRescueButton(reply.canRescue);
        }
        // The backend's own text is shown for acceptance and refusal alike.
        ShowOkPopup(popupName, "Aviso!", reply.status);
        SetWithdrawButtons(reply.canWithdraw);
    }
    CloseOverlay();
}

void WatchAndEarnPopup::MakeRescueRewardRequisition() {
    // Taken before the overlay is raised, so a second press during a pending redeem returns
    // without changing the screen.
    if (!RequestsInFlight::Begin(RequestKind::Rescue)) return;
    if (painel) Loading::ShowLoading(painel.get());
    engine::Ref<WatchAndEarnPopup> self(this);
    std::string name = popupName;
    KovaltoRequests::RescueWatchAndEarn(CurrentPlayerId(), [self, name](Networking::ServerResult<Networking::RescueWatchAndEarn> r) {
        RequestsInFlight::End(RequestKind::Rescue);
        if (self) self->OnRescueReply(r);
        else if (!r.isSuccess || !r.result) ShowOkPopup(name, kServerErrorHeader, kServerErrorText);
        else ShowOkPopup(name, "Aviso!", r.result->status);
    });
}

void WatchAndEarnPopup::OnRescueReply(const Networking::ServerResult<Networking::RescueWatchAndEarn>& result) {
    if (!result.isSuccess || !result.result) {
        ShowOkPopup(popupName, kServerErrorHeader, kServerErrorText);
    } else {
        const auto& reply = *result.result;
        if (reply.success) {
            // Another series is open today: the progress restarts at 0 of the same maximum, with
            // the same value to redeem. Otherwise both buttons switch to their Tomorrow variants.
            if (reply.canRescueAgain) {
                SetUIAsCanNotRescue(valueCached);
                SetSlider(0, quantityMaxCached);
            } else {
                SetDoneForToday();
            }
            // Summed in cents: 4,90 + 0,10 reaches the minimum exactly.
            rewardedBalanceCached = static_cast<float>(Cents(rewardedBalanceCached) + Cents(valueCached)) / 100.0f;
            SetRewardsBalanceText(rewardedBalanceCached);
            // Reaching the minimum exactly is enough: a balance of 4,90 plus a value of 0,10 gives
            // 500 cents, and 500 >= 500 shows the open button. This is decided here from the
            // cached amounts, unlike the other replies, which bring canWithdraw.
            SetWithdrawButtons(Cents(rewardedBalanceCached) >= Cents(minRequiredValueToWithdraw));
        }
        ShowOkPopup(popupName, "Aviso!", reply.status);
    }
    CloseOverlay();
}

} // namespace Kovalto::Rewards
