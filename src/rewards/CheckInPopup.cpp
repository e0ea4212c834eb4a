/*
 * Loads the player's check-in series, builds its rows of days and sends the day's check-in,
 * directly or after a rewarded video. Start requests the series, and BuildSeries fills the window
 * and keeps the day numbers that a later check-in sends back. Callbacks hold a Ref to the window
 * and test it, since a reply may arrive after the window has closed. RequestsInFlight lets one
 * check-in run at a time, across windows too.
 */
#include "src/rewards/CheckInPopup.h"

#include "engine/Log.h"
#include "engine/text/Format.h"
#include "src/ads/AdsAPI.h"
#include "src/backend/KovaltoRequests.h"
#include "src/rewards/RewardsCommon.h"
#include "src/ui/Loading.h"
#include "src/ui/WindowManager.h"

#include <stdexcept>

namespace Kovalto::Rewards {

using Networking::AwardType;
using Networking::KovaltoRequests;

namespace {
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}
} // namespace

bool CheckInPopup::SetAwardsPerRow(int value) {
    // RowFor takes a remainder by this number, so 0 would divide by zero; a refused value leaves
    // the old one in place.
    if (value < 1) {
        engine::Log::Error("awardsPerRow must be at least 1, not " + std::to_string(value));
        return false;
    }
    _awardsPerRow = value;
    return true;
}

void CheckInPopup::Awake() {
    // Kept before SetAccumulatedMoneyText overwrites it, because this text is the pattern every
    // later amount is formatted into.
    if (accumulatedCheckInValueTMP) accumulatedMoneyDefaultText = accumulatedCheckInValueTMP->text;
}

void CheckInPopup::Start() {
    engine::Ref<CheckInPopup> self(this);
    if (checkInEnabledButton)
        checkInEnabledButton->onClick.AddListener([self] {
            if (self) self->OnCheckInButtonClicked();
        });
    if (checkInWithAdButton)
        checkInWithAdButton->onClick.AddListener([self] {
            if (self) self->OnCheckInWithRewardedButtonClicked();
        });
    if (openWithdrawButtonDisabled)
        _disabledWithdrawListener = openWithdrawButtonDisabled->onClick.AddListener([self] {
            if (self) ShowOkPopup(self->popupName, "Erro!", MinimumToWithdrawText(self->myCheckIn.minRescueValue));
        });
    MakeCheckInRequisition();
}

void CheckInPopup::OnDestroy() {
    if (checkInEnabledButton) checkInEnabledButton->onClick.RemoveAllListeners();
    if (checkInWithAdButton) checkInWithAdButton->onClick.RemoveAllListeners();
    // An id of 0 means Start never added the listener.
    if (openWithdrawButtonDisabled && _disabledWithdrawListener)
        openWithdrawButtonDisabled->onClick.RemoveListener(_disabledWithdrawListener);
}

void CheckInPopup::RemapRefs(const engine::RefRemapper& remap) {
    remap(accumulatedCheckInValueTMP);
    remap(checkInEnabledButton);
    remap(checkInWithAdButton);
    remap(checkInDisabledButton);
    remap(openWithdrawButton);
    remap(openWithdrawButtonDisabled);
    remap(horizontalLayoutGroupTemplate);
    remap(itemBaseTemplate);
    remap(instantiateParent);
    remap.All(horizontalGroups);
    remap.All(awards);
    remap(painel);
}

void CheckInPopup::CloseOverlay() {
    if (painel) Loading::CloseLoading(painel.get());
}

void CheckInPopup::MakeCheckInRequisition() {
    if (painel) Loading::ShowLoading(painel.get());
    engine::Ref<CheckInPopup> self(this);
    // The reply is dropped when the window is gone, as there is nothing left to fill.
    KovaltoRequests::GetCheckIn(CurrentPlayerId(), [self](Networking::ServerResult<Networking::CheckIn> result) {
        if (self) self->OnCheckInReply(result);
    });
}

void CheckInPopup::OnCheckInReply(const Networking::ServerResult<Networking::CheckIn>& result) {
    // A failed request passes the popup a callback that closes this window, since there is no
    // series to show; a refusal from the server below only reports the error.
    if (!result.isSuccess || !result.result) {
        ShowOkPopup(popupName, kServerErrorHeader, kServerErrorText, [self = engine::Ref<CheckInPopup>(this)] {
            if (self) Manager::WindowManager::CloseWindow(self->gameObject()->GetComponent<Manager::Window>());
        });
    } else if (!result.result->success) {
        ShowOkPopup(popupName, "Erro!", "Erro ao abrir Check-In. Tente novamente mais tarde.");
    } else {
        const auto& checkIn = *result.result;
        engine::Log::Info(engine::Format("Number of awards in Check-In: {0}", static_cast<int>(checkIn.awards.size())).text);
        engine::Log::Info(engine::Format("Check-In Done Today: {0}", checkIn.checkInDoneToday).text);
        // Kept for the minimum withdrawal value, which the disabled withdraw button shows.
        myCheckIn = checkIn;
        BuildSeries(checkIn);
    }
    // Reached from every branch, so the overlay opened by MakeCheckInRequisition goes away on
    // failure too.
    CloseOverlay();
}

// Opens a new row at each multiple of _awardsPerRow and otherwise reuses the last one: with 3 per
// row, items 0 to 2 share a row and item 3 starts the next. The index must count items actually
// created, without gaps, or a row start could be missed.
engine::GameObject* CheckInPopup::RowFor(int index) {
    if (index % _awardsPerRow == 0 || horizontalGroups.empty()) {
        engine::GameObject* parent = instantiateParent ? instantiateParent.get() : gameObject();
        engine::GameObject* row = horizontalLayoutGroupTemplate
                                      ? engine::Instantiate(horizontalLayoutGroupTemplate.get(), parent)
                                      : engine::GameObject::Create("Row", parent);
        row->SetActive(true);
        horizontalGroups.push_back(row->ref());
    }
    return horizontalGroups.back().get();
}

// Creates an item per known award, then sets the total, the stored day numbers and the buttons. It
// appends to the rows and awards already there and clears nothing, so a second call would add a
// second series.
void CheckInPopup::BuildSeries(const Networking::CheckIn& checkIn) {
    const int currentDay = checkIn.currentDay;
    for (size_t i = 0; i < checkIn.awards.size(); ++i) {
        const auto& award = checkIn.awards[i];
        const int day = static_cast<int>(i) + 1;
        // Filtered out here because CheckInItem::UpdateUI throws for an unknown type. The skipped
        // day keeps its number but takes no place: if day 2 of 3 is unknown, days 1 and 3 stand
        // side by side.
        if (award.award != AwardType::Nothing && award.award != AwardType::Money) {
            engine::Log::Error("Check-In day " + std::to_string(day) + " skipped: unknown awardType " +
                               std::to_string(static_cast<int>(award.award)));
            continue;
        }
        // Without a template no days are drawn, yet the total and the buttons below are still set.
        if (!itemBaseTemplate) break;
        engine::GameObject* row = RowFor(itemsInstantiated);
        auto* item = engine::Instantiate(itemBaseTemplate->gameObject(), row)->GetComponent<CheckInItem>();
        item->gameObject()->SetActive(true);
        ++itemsInstantiated;
        item->awardType = award.award;
        item->awardValue = award.value;
        item->awardDay = day;
        // With current day 3, days 1 and 2 are drawn as done and day 3 gets the outline.
        item->checkInDone = day < currentDay;
        item->UpdateUI(day == currentDay);
        awards.push_back(engine::Ref<CheckInItem>(item));
    }

    // Covers the case where Awake found no text; it must come before the call below, which
    // replaces the pattern with an amount.
    if (accumulatedMoneyDefaultText.empty() && accumulatedCheckInValueTMP)
        accumulatedMoneyDefaultText = accumulatedCheckInValueTMP->text;
    SetAccumulatedMoneyText(checkIn.accumulatedCheckInMoney);
    check_in_days = checkIn.checkInDays;
    current_day = currentDay;
    accumulated_check_in_money = checkIn.accumulatedCheckInMoney;

    // Guards the index currentDay - 1 below: with 7 awards, 0 and 8 are rejected and both check-in
    // buttons are hidden.
    if (currentDay < 1 || currentDay > static_cast<int>(checkIn.awards.size())) {
        engine::Log::Error("Check-In current day " + std::to_string(currentDay) + " is outside the " +
                           std::to_string(checkIn.awards.size()) + " awards");
        SetShown(checkInEnabledButton, false);
        // A money day is offered through the rewarded video and any other day through the plain
        // button; neither is offered once today's check-in is done.
        SetShown(checkInWithAdButton, false);
    } else if (checkIn.awards[currentDay - 1].award == AwardType::Money) {
        SetShown(checkInEnabledButton, false);
        SetShown(checkInWithAdButton, !checkIn.checkInDoneToday);
    } else {
        SetShown(checkInEnabledButton, !checkIn.checkInDoneToday);
        SetShown(checkInWithAdButton, false);
    }
    SetShown(checkInDisabledButton, checkIn.checkInDoneToday);
    SetWithdrawButtons(checkIn.canWithdraw);
}

void CheckInPopup::SetWithdrawButtons(bool canWithdraw) {
    SetShown(openWithdrawButton, canWithdraw);
    SetShown(openWithdrawButtonDisabled, !canWithdraw);
}

// Formats from the saved pattern, not from the text on screen, so the amount can be replaced any
// number of times.
void CheckInPopup::SetAccumulatedMoneyText(float value) {
    if (accumulatedCheckInValueTMP) accumulatedCheckInValueTMP->text = FormatMoney(accumulatedMoneyDefaultText, value);
}

void CheckInPopup::OnCheckInButtonClicked() {
    // Tested before the overlay is shown, so a click during a running request changes nothing on
    // screen.
    if (RequestsInFlight::Busy(RequestKind::SetCheckIn)) return;
    if (painel) Loading::ShowLoading(painel.get());
    SendCheckIn(engine::Ref<CheckInPopup>(this), popupName, check_in_days, current_day);
}

// Works in two stages: the first callback tells whether the video was shown, and only then is the
// reward callback set. The check-in is sent from that second one, so a video without its reward
// sends nothing.
void CheckInPopup::OnCheckInWithRewardedButtonClicked() {
    if (RequestsInFlight::Busy(RequestKind::SetCheckIn)) return;
    if (!Ads::AdsAPI::IsInitialized()) {
        engine::Log::Warning("No rewarded video: the ads are not initialized");
        return;
    }
    // What the check-in sends is taken now: the window may be gone when the reward arrives.
    engine::Ref<CheckInPopup> self(this);
    std::string name = popupName;
    int days = check_in_days, day = current_day;
    Ads::AdsAPI::ShowRewardedVideo([self, name, days, day](Ads::AdsResult shown) {
        Loading::CloseLoading();
        if (shown.adsStatus != Ads::AdsStatus::Success) return;
        Ads::AdsAPI::SetCallbackRewarded([self, name, days, day](Ads::AdsResult reward) {
            Loading::CloseLoading();
            if (reward.adsStatus != Ads::AdsStatus::Success) {
                engine::Log::Info("não viu o anuncio de rewarded");
                return;
            }
            // Only the overlay depends on the window; the check-in goes out even if the window has
            // closed, because the player has earned it.
            if (self && self->painel) Loading::ShowLoading(self->painel.get());
            engine::Log::Warning("Anúncio do Check-In assistido com sucesso.");
            SendCheckIn(self, name, days, day);
        });
    });
}

// Takes the window as a Ref and the rest by value, and uses no other member state, so it can run
// without a window.
void CheckInPopup::SendCheckIn(engine::Ref<CheckInPopup> self, std::string name, int checkInDays, int currentDay) {
    // Busy was tested at the click, but another check-in may have begun while the video played.
    // The caller's overlay is closed here because no reply will come to do it.
    if (!RequestsInFlight::Begin(RequestKind::SetCheckIn)) {
        if (self) self->CloseOverlay();
        return;
    }
    KovaltoRequests::SetCheckIn(CurrentPlayerId(), checkInDays, currentDay,
                                [self, name](Networking::ServerResult<Networking::SetCheckIn> result) {
                                    // Comes before the window is tested, so every reply frees the
                                    // slot; otherwise a closed window would block later check-ins.
                                    RequestsInFlight::End(RequestKind::SetCheckIn);
                                    if (self) {
                                        self->OnSetCheckInReply(result);
                                        return;
                                    }
                                    // The window was closed meanwhile: the player still hears the answer.
                                    if (!result.isSuccess || !result.result)
                                        ShowOkPopup(name, kServerErrorHeader, kServerErrorText);
                                    else
                                        ShowOkPopup(name, result.result->success ? "Sucesso!" : "Falha!",
                                                    result.result->status);
                                });
}

void CheckInPopup::OnSetCheckInReply(const Networking::ServerResult<Networking::SetCheckIn>& result) {
    if (!result.isSuccess || !result.result) {
        ShowOkPopup(popupName, kServerErrorHeader, kServerErrorText);
    } else if (result.result->success) {
        const auto& reply = *result.result;
        ShowOkPopup(popupName, "Sucesso!", reply.status);
        SetShown(checkInEnabledButton, false);
        SetShown(checkInWithAdButton, false);
        SetShown(checkInDisabledButton, true);
        // Finds the item by day number, not by position, because skipped awards shift positions;
        // the null test passes over items already destroyed.
        for (auto& item : awards)
            if (item && item->awardDay == current_day) item->SetCheckmark();
        // The disabled withdraw button reads this at its next click, so it must follow the reply.
        myCheckIn.minRescueValue = reply.minRescueValue;
        myCheckIn.canWithdraw = reply.canWithdraw;
        SetWithdrawButtons(reply.canWithdraw);
        accumulated_check_in_money = reply.accumulatedCheckInMoney;
        SetAccumulatedMoneyText(reply.accumulatedCheckInMoney);
    } else {
        // The buttons stay as they were, so the player can try again.
        ShowOkPopup(popupName, "Falha!", result.result->status);
    }
    // Ends the overlay shown before sending, whatever the answer was.
    CloseOverlay();
}

} // namespace Kovalto::Rewards
