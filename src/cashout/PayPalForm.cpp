/*
 * Requests a PayPal payout for the offer held by TradePointsData and books its cost once the
 * backend accepts. Start loads the data kept from the last accepted transfer into payPalUser and
 * offers it in a second window, whose actions either fill the form or just close that window.
 * SendMenssage copies the typed fields into payPalUser, checks the offer against the player's
 * points and hands copies to the request. The reply works from those copies, because the form or
 * the player may be gone when it arrives.
 */
#include "src/cashout/PayPalForm.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Format.h"
#include "src/backend/KovaltoRequests.h"
#include "src/backend/MirelAPI.h"
#include "src/cashout/CashOutPopups.h"
#include "src/cashout/TradePointsData.h"
#include "src/cashout/UserTransferData.h"
#include "src/database/Player.h"
#include "src/localization/StringIds.h"
#include "src/storage/HashUtilitys.h"
#include "src/storage/MirelData.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::CashOut {

namespace Ids = StringIds::API;

void PayPalForm::Start() {
    auto stored = Data::MirelData::PayPalUser<Networking::PayPalUser>();
    if (!stored) return;
    payPalUser = *stored;
    auto* modal =
        Manager::WindowManager::SetWindow(MirelSettings::tagAPI, UserTransferData::kWindowName, false, false);
    // Already showing (opened again over it): the instance on screen takes the new actions.
    auto* data = modal ? modal->gameObject()->GetComponentInChildren<UserTransferData>(true)
                       : UserTransferData::instance();
    if (!data) return;
    const auto& u = payPalUser;
    auto text = engine::Format(ApiText(Ids::PayPalStoredData), u.name, u.email_paypal, u.email, u.country,
                               u.cep, u.state, u.phone);
    // The window's action can run after this form is destroyed, so it goes through a Ref that is
    // checked first, not through a raw this.
    engine::Ref<PayPalForm> self(this);
    data->SetData(
        text.value_or(""),
        [self] {
            if (auto* me = self.get()) me->OpenModalPaypalWithData();
        },
        [] { Manager::WindowManager::CloseWindow(UserTransferData::kWindowName); });
}

void PayPalForm::OpenModalPaypalWithData() {
    Manager::WindowManager::CloseWindow(UserTransferData::kWindowName);
    const auto& u = payPalUser;
    // The order here is the field order that SendMenssage reads back, so both must change
    // together. An index without a field is skipped.
    const std::string texts[] = {u.name, u.email_paypal, u.email, u.country, u.cep, u.state, u.phone};
    for (size_t i = 0; i < std::size(texts); ++i)
        if (auto* field = Field(i)) field->SetText(texts[i]);
}

void PayPalForm::SetSending(bool sending) {
    _sending = sending;
    if (confirmButton) confirmButton->interactable = !sending;
}

void PayPalForm::SendMenssage(const std::vector<std::string>& values) {
    if (_sending) return; // one request at a time
    if (values.size() < 7) {
        engine::Log::Error("The PayPal form needs seven fields.");
        return;
    }
    payPalUser.name = values[0];
    payPalUser.email_paypal = values[1];
    payPalUser.email = values[2];
    payPalUser.country = values[3];
    payPalUser.cep = values[4];
    payPalUser.state = values[5];
    payPalUser.phone = values[6];

    // Checked before anything is sent: with an offer of 500 points, a player holding 499 is
    // refused and one holding exactly 500 passes.
    const auto& chosen = TradePointsData::chosenAmountMoney();
    auto player = DataBase::Player::current;
    if (!chosen || chosen->coinsValue <= 0 || !player || player->GetPointsProtected() < chosen->coinsValue) {
        engine::Log::Error("PayPal request refused: no offer chosen, or the ledger lacks its points.");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    // Copied now, so the debit in the reply matches what was requested even if another offer is
    // chosen meanwhile.
    const int coins = chosen->coinsValue;
    Loading::ShowLoading();
    SetSending(true);
    engine::Ref<PayPalForm> self(this);
    Networking::PayPalUser user = payPalUser;
    const std::string popup = popupName;
    const std::string header = ApiText(headerPopup), description = ApiText(descriptionPopup);
    std::weak_ptr<DataBase::Player> weakPlayer = player;
    Networking::KovaltoRequests::SetFormPaypal(
        user, coins, isNational,
        [self, user, coins, popup, header, description,
         weakPlayer](Networking::ServerResult<Networking::ResultTradePoints> r) {
            // Runs before the form is looked up, so the loading screen ends even when the form no
            // longer exists.
            Loading::CloseLoading();
            auto* me = self.get();
            if (me) me->SetSending(false);
            // The form's window closes on failure as well as on success; the popup texts were
            // captured earlier because the form may not outlive this step.
            if (me)
                if (auto* window = me->gameObject()->GetComponentInParent<Manager::Window>())
                    Manager::WindowManager::CloseWindow(window);
            if (!r.isSuccess || !r.result || !r.result->success) {
                MirelGUIStyle::ShowPopupError(popup);
                return;
            }
            // Paid: the points leave the ledger once, under a key no other transfer has.
            const std::string key = kTransferPrefix + HashUtilitys::GenerateHash();
            // The debit goes to the player who made the request, not to whoever is current now.
            // The amount is negative: 500 points are booked as -500.
            if (auto player = weakPlayer.lock())
                player->SetPointsDB(-coins, key, kTransferDescription);
            else
                engine::Log::Error("The player signed out: the PayPal transfer of " + std::to_string(coins) +
                                   " points was not booked in the ledger.");
            Networking::MirelAPI::SetPointsGainType(key, static_cast<float>(-coins));
            // Kept only after acceptance, so refused data does not replace what Start offers next
            // time.
            Data::MirelData::PayPalUser(user);
            ShowOkPopup(description, header, popup, "OK", nullptr);
        });
}

} // namespace Kovalto::CashOut
