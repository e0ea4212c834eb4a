/*
 * Withdraws a balance held by the backend, with one shared flow and two subclasses that supply the
 * requests. Start asks for the balance, and BalanceAnswered either stores it in _cents and shows
 * it or reports an error whose button closes the form. _cents is the state that gates the rest:
 * while it is empty, confirm stays disabled and SendMenssage does nothing. The subclasses turn
 * their different backend replies into the common Balance and Withdrawal structs, so the flow does
 * not depend on the endpoint.
 */
#include "src/cashout/PixBalanceWithdrawForm.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "src/backend/KovaltoRequests.h"
#include "src/cashout/CashOutPopups.h"
#include "src/database/Player.h"
#include "src/ui/Loading.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <cmath>

namespace Kovalto::CashOut {

using Networking::KovaltoRequests;

std::optional<int64_t> PixBalanceWithdrawForm::Cents(double balance) {
    // Infinity and NaN must be refused here, since converting them to an integer below would be
    // undefined.
    if (!std::isfinite(balance) || balance < 0) return std::nullopt;
    // Rounding matters because decimals are inexact in binary: 0.29 * 100 is slightly under 29 and
    // would be cut to 28. The limit is checked on the rounded value, so 100000.00 passes and
    // 100000.01 gives nothing.
    const double cents = std::round(balance * 100);
    if (cents > static_cast<double>(kMaxCents)) return std::nullopt;
    return static_cast<int64_t>(cents);
}

std::string PixBalanceWithdrawForm::BalanceText(int64_t cents) {
    // If formatting fails, the first line of the label remains without an amount.
    return "Sacar\n" + engine::FormatC(engine::Culture::PtBR(), "R$ {0:F2}", static_cast<double>(cents) / 100)
                           .value_or("");
}

void PixBalanceWithdrawForm::RemapRefs(const engine::RefRemapper& map) {
    PixTradeForm::RemapRefs(map);
    map(balanceTMP);
}

void PixBalanceWithdrawForm::UpdateConfirm() {
    // This is stricter than the base rule: SetSending(false) alone enables the button even without
    // a balance, so UpdateConfirm has to run after each SetSending call in this class.
    if (confirmButton) confirmButton->interactable = _cents.has_value() && !isSending();
}

void PixBalanceWithdrawForm::CloseFormWindow() {
    if (auto* window = gameObject()->GetComponentInParent<Manager::Window>())
        Manager::WindowManager::CloseWindow(window);
}

void PixBalanceWithdrawForm::Start() {
    PixTradeForm::Start();
    // No balance is known yet, so this disables confirm until the reply.
    UpdateConfirm();
    auto player = DataBase::Player::current;
    if (!player) {
        // A default Balance has transportOk false, so a missing player ends in the server error
        // popup.
        BalanceAnswered(Balance{});
        return;
    }
    Loading::ShowLoading();
    engine::Ref<PixBalanceWithdrawForm> self(this);
    // If the form was destroyed while waiting, the loading screen still has to be closed here, as
    // BalanceAnswered will not run.
    RequestBalance(player->id, [self](Balance balance) {
        if (auto* me = self.get())
            me->BalanceAnswered(balance);
        else
            Loading::CloseLoading();
    });
}

void PixBalanceWithdrawForm::BalanceAnswered(const Balance& balance) {
    engine::Ref<PixBalanceWithdrawForm> self(this);
    auto closeForm = [self] {
        if (auto* me = self.get()) me->CloseFormWindow();
    };
    // The order narrows the cause: no usable reply, then a refusal by the backend, then an amount
    // that Cents rejects. In these three cases _cents is not set, so confirm stays disabled behind
    // the popup.
    if (!balance.transportOk) {
        ShowOkPopup(kServerErrorText, kServerErrorHeader, popupName, "OK", closeForm);
    } else if (!balance.success) {
        ShowOkPopup(kOpenErrorText, kOpenErrorHeader, popupName, "OK", closeForm);
    } else if (auto cents = Cents(balance.value)) {
        _cents = cents;
        valueToTrade = static_cast<float>(static_cast<double>(*cents) / 100);
        if (balanceTMP) balanceTMP->text = BalanceText(*cents);
    } else {
        engine::Log::Error("The backend's balance is not usable: " + std::to_string(balance.value));
        ShowOkPopup(kOpenErrorText, kOpenErrorHeader, popupName, "OK", closeForm);
    }
    UpdateConfirm();
    Loading::CloseLoading();
}

void PixBalanceWithdrawForm::SendMenssage(const std::vector<std::string>& values) {
    if (isSending() || !_cents) return; // one request at a time, and only for a balance shown
    auto player = DataBase::Player::current;
    if (values.size() < 3 || !currentKeyPix || !player) {
        engine::Log::Error("The withdrawal form needs three fields, a key field and a player.");
        return;
    }
    pixUser.name = values[0];
    pixUser.email = values[1];
    pixUser.keyType = keyPix;
    pixUser.key = KeyText();
    pixUser.phone = values[2];
    Loading::ShowLoading();
    SetSending(true);
    UpdateConfirm();
    engine::Ref<PixBalanceWithdrawForm> self(this);
    const std::string popup = popupName;
    // The amount comes from the stored cents and not from a new reading: 750 cents are sent as
    // 7.5.
    RequestWithdrawal(player->id, pixUser, static_cast<float>(static_cast<double>(*_cents) / 100),
                      [self, popup](Withdrawal w) {
                          // Only the form's own state depends on it still existing; the result
                          // popup below is shown either way. After a failed withdrawal the form
                          // stays open with confirm enabled again.
                          if (auto* me = self.get()) {
                              me->SetSending(false);
                              me->UpdateConfirm();
                          }
                          if (w.transportOk && w.success)
                              ShowOkPopup(w.status, kSuccessHeader, popup, "OK", [] {
                                  // The form and the screen it was opened from.
                                  Manager::WindowManager::CloseWindow();
                                  Manager::WindowManager::CloseWindow();
                              });
                          else if (w.transportOk)
                              ShowOkPopup(w.status, kFailureHeader, popup, "OK", nullptr);
                          else
                              ShowOkPopup(kServerErrorText, kServerErrorHeader, popup, "OK", nullptr);
                          Loading::CloseLoading();
                      });
}

// --- the two balances --------------------------------------------------------------------------

template <class Reply> static bool Usable(const Networking::ServerResult<Reply>& r) {
    // A reply counts only when the call succeeded and carries a result. The callers below test
    // this before each access to the result, which keeps an absent one from being dereferenced.
    return r.isSuccess && r.result;
}

void PixTradeFormCheckIn::RequestBalance(const std::string& playerId, std::function<void(Balance)> done) {
    KovaltoRequests::GetBalanceCheckIn(
        playerId, [done](Networking::ServerResult<Networking::BalanceCheckIn> r) {
            // The values follow the member order of Balance: transportOk, success, value. An
            // unusable reply becomes false, false, 0.0.
            done({Usable(r), Usable(r) && r.result->success, Usable(r) ? r.result->balance : 0.0});
        });
}

void PixTradeFormCheckIn::RequestWithdrawal(const std::string& playerId, const Networking::PixUser& u,
                                            float value, std::function<void(Withdrawal)> done) {
    KovaltoRequests::WithdrawCheckIn(
        playerId, u.name, u.email, u.keyType, u.key, u.phone, value,
        [done](Networking::ServerResult<Networking::WithdrawCheckIn> r) {
            // The status text is passed on for refusals too, because the form shows it in both the
            // success and the failure popup.
            done({Usable(r), Usable(r) && r.result->success, Usable(r) ? r.result->status : std::string()});
        });
}

void PixTradeFormWatchAndEarn::RequestBalance(const std::string& playerId,
                                              std::function<void(Balance)> done) {
    KovaltoRequests::GetBalanceWatchAndEarn(
        playerId, [done](Networking::ServerResult<Networking::BalanceWatchAndEarn> r) {
            // This reply names its amount rewardsBalance; from here on it is handled like the
            // check-in balance.
            done({Usable(r), Usable(r) && r.result->success, Usable(r) ? r.result->rewardsBalance : 0.0});
        });
}

void PixTradeFormWatchAndEarn::RequestWithdrawal(const std::string& playerId, const Networking::PixUser& u,
                                                 float value, std::function<void(Withdrawal)> done) {
    KovaltoRequests::WithdrawWatchAndEarn(
        playerId, u.name, u.email, u.keyType, u.key, u.phone, value,
        [done](Networking::ServerResult<Networking::WithdrawWatchAndEarn> r) {
            done({Usable(r), Usable(r) && r.result->success, Usable(r) ? r.result->status : std::string()});
        });
}

} // namespace Kovalto::CashOut
