/*
 * Collects the receiver's data and a Pix key, then requests a payout for either traded points or
 * redeemed indications. Awake takes the key fields out of the list the base gathered, and
 * ChangeKeyPix puts back the one for the current key kind. A caller sets the amounts with
 * SetPixToTrade or SetPixToTradeIndication, which also selects the branch SendMenssage takes. Both
 * branches recheck the amounts, lock the form with SetSending and work from copies in the reply,
 * because the form can be destroyed while a request is running.
 */
#include "src/cashout/PixTradeForm.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "src/cashout/CashOutPopups.h"
#include "src/cashout/TradePointsData.h"
#include "src/cashout/UserTransferData.h"
#include "src/database/Player.h"
#include "src/events/KovaltoEvents.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace Kovalto::CashOut {

namespace Ids = StringIds::API;

namespace {

constexpr auto Api = ApiText;

// Walks up the parents until it meets root. An object counts as below itself, and a null object
// gives false.
bool IsBelow(const engine::GameObject* object, const engine::GameObject* root) {
    for (; object; object = object->parent())
        if (object == root) return true;
    return false;
}

// Money as players read it: "R$ 10,00".
std::string Currency(double value) {
    return engine::FormatC(engine::Culture::PtBR(), "{0:C}", value).value_or("");
}

} // namespace

void PixTradeForm::Awake() {
    // The base has to run first, since it fills the list that is filtered next.
    RegisterForm::Awake();
    // Only the current key field is read and checked: the base took every field it found.
    regexInputFields.erase(std::remove_if(regexInputFields.begin(), regexInputFields.end(),
                                          [this](const engine::Ref<Accounts::RegexInputField>& f) {
                                              return std::find(dropdownOptions.begin(), dropdownOptions.end(),
                                                               f) != dropdownOptions.end();
                                          }),
                           regexInputFields.end());
    // All key fields start hidden, and Start shows the one for keyPix through ChangeKeyPix.
    for (auto& option : dropdownOptions)
        if (option) option->gameObject()->SetActive(false);
    currentKeyPix = {};
    if (dropdown) {
        engine::Ref<PixTradeForm> self(this);
        // The id is kept so that OnDestroy can remove the listener; 0 stands for none registered.
        _dropdownListener = dropdown->onValueChanged.AddListener([self](int value) {
            if (auto* me = self.get()) me->ChangeKeyPix(value);
        });
    }
}

void PixTradeForm::Start() {
    // The dropdown is set without notifying because ChangeKeyPix is called directly below. That
    // call also covers a form without a dropdown.
    if (dropdown) dropdown->SetValueWithoutNotify(static_cast<int>(keyPix));
    ChangeKeyPix(static_cast<int>(keyPix));
}

void PixTradeForm::OnDestroy() {
    if (dropdown && _dropdownListener) dropdown->onValueChanged.RemoveListener(_dropdownListener);
    _dropdownListener = 0;
    RegisterForm::OnDestroy();
}

void PixTradeForm::RemapRefs(const engine::RefRemapper& map) {
    RegisterForm::RemapRefs(map);
    map(dropdown);
    map.All(dropdownOptions);
    map(currentKeyPix);
    // With the id cleared, OnDestroy removes nothing until Awake has registered a listener again.
    _dropdownListener = 0;
}

void PixTradeForm::ChangeKeyPix(int keyKind) {
    // With four key fields, kinds 0 to 3 are accepted. A kind outside the range or with an empty
    // slot changes nothing: keyPix and the current field stay as they were.
    if (keyKind < 0 || keyKind >= static_cast<int>(dropdownOptions.size()) || !dropdownOptions[keyKind]) {
        engine::Log::Error("The Pix form has no key field for the key kind " + std::to_string(keyKind) + ".");
        return;
    }
    keyPix = static_cast<Networking::KeyType>(keyKind);
    engine::Ref<Accounts::RegexInputField> next = dropdownOptions[keyKind];
    // Replacing the old key field at its own position keeps one key field in the list and leaves
    // the other fields' indexes alone. On the first call there is no current field, so the new one
    // is added instead.
    auto place = std::find(regexInputFields.begin(), regexInputFields.end(), currentKeyPix);
    if (currentKeyPix && place != regexInputFields.end()) {
        // Choosing the same kind again must not hide the field that stays in use.
        if (currentKeyPix != next) currentKeyPix->gameObject()->SetActive(false);
        *place = next;
    } else if (std::find(regexInputFields.begin(), regexInputFields.end(), next) == regexInputFields.end()) {
        // The base followed every field among the form's children when it woke; others join now.
        if (IsBelow(next->gameObject(), gameObject()))
            regexInputFields.push_back(next);
        else
            AddRegexInputField(next.get());
    }
    currentKeyPix = next;
    next->gameObject()->SetActive(true);
    SetError("");
}

std::string PixTradeForm::KeyText() const {
    return currentKeyPix ? currentKeyPix->text() : std::string();
}

void PixTradeForm::SetPixToTrade(const AmountMoney& offer) {
    // SendTradePoints compares this value for equality with the chosen offer under the same cast
    // to float. Changing the conversion in one place only could make valid offers fail.
    valueToTrade = static_cast<float>(offer.moneyValue);
    coinsToTrade = offer.coinsValue;
    typePix = TypePix::TradePoints;
}

void PixTradeForm::SetPixToTradeIndication(float value, int pending) {
    // coinsToTrade keeps its former value here, as the indication branch does not read it.
    valueToTrade = value;
    typePix = TypePix::Indication;
    pending_indications = pending;
}

void PixTradeForm::OpenModalWithData() {
    Manager::WindowManager::CloseWindow(UserTransferData::kWindowName);
    auto set = [this](size_t index, const std::string& text) {
        if (auto* field = Field(index)) field->SetText(text);
    };
    set(0, pixUser.name);
    set(1, pixUser.email);
    set(2, pixUser.cep);
    set(3, pixUser.state);
    set(4, pixUser.phone);
    // The key kind has to be switched before the key is written, otherwise the text would land in
    // the field of the former kind.
    if (dropdown) dropdown->SetValueWithoutNotify(static_cast<int>(pixUser.keyType));
    ChangeKeyPix(static_cast<int>(pixUser.keyType));
    if (currentKeyPix) currentKeyPix->SetText(pixUser.key);
}

void PixTradeForm::SetSending(bool sending) {
    _sending = sending;
    if (confirmButton) confirmButton->interactable = !sending;
}

void PixTradeForm::ShowPopup(const std::string& text, const std::string& header) const {
    ShowOkPopup(text, header, popupName);
}

void PixTradeForm::SendMenssage(const std::vector<std::string>& values) {
    if (_sending) return; // one request at a time
    // The check comes before pixUser is touched, so a rejected call leaves the earlier data
    // intact.
    if (values.size() < 5 || !currentKeyPix) {
        engine::Log::Error("The Pix form needs five fields and a key field.");
        return;
    }
    pixUser.name = values[0];
    pixUser.email = values[1];
    // Kind and key are taken together from the form's current selection, not from values, whose
    // five entries hold the other data.
    pixUser.keyType = keyPix;
    pixUser.key = KeyText();
    pixUser.cep = values[2];
    pixUser.state = values[3];
    pixUser.phone = values[4];
    pixUser.status = Networking::PixUser::Status::pending;
    switch (typePix) {
    case TypePix::TradePoints:
        SendTradePoints();
        break;
    case TypePix::Indication:
        SendIndication();
        break;
    default:
        engine::Log::Error(kUnexpected);
        Loading::CloseLoading();
        break;
    }
}

void PixTradeForm::Succeeded(const std::string& text) {
    ShowPopup(text, Api(Ids::PixHeader));
    // The window is looked up from the form's own parents, so the form's window is closed and not
    // the popup just shown.
    if (auto* window = gameObject()->GetComponentInParent<Manager::Window>())
        Manager::WindowManager::CloseWindow(window);
    sucessSendMenssage.Invoke();
}

void PixTradeForm::SendTradePoints() {
    // The form must trade exactly the offer that was chosen, for points the ledger still holds.
    const auto& chosen = TradePointsData::chosenAmountMoney();
    auto player = DataBase::Player::current;
    // Both amounts must match: a form set to 1000 points for 10 reais is refused if the chosen
    // offer is now 2000 points for 20. The null test on chosen comes first because the later tests
    // read through it.
    if (!chosen || chosen->coinsValue <= 0 || chosen->coinsValue != coinsToTrade ||
        static_cast<float>(chosen->moneyValue) != valueToTrade || !player) {
        engine::Log::Error(
            "Pix trade refused: no offer chosen, or the form's amounts are not the chosen offer.");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    Loading::ShowLoading();
    pixUser.transferred_money = Currency(valueToTrade);
    SetSending(true);
    engine::Ref<PixTradeForm> self(this);
    // The reply may come after the form is destroyed or given another offer, so the amounts and
    // texts it needs are copied here.
    const float money = valueToTrade;
    const int coins = coinsToTrade;
    const std::string popup = popupName;
    const std::string success = Api(successMenssage);
    engine::Log::Info("Pix trade: " + std::to_string(coins) + " points for " + pixUser.transferred_money +
                      ".");
    // The return value tells whether the request was started; the outcome itself arrives in the
    // callback.
    bool sent = player->PixRequestForTradePoints(
        pixUser, coins, [self, money, coins, popup, success](const DataBase::ServerResultBase& r) {
            engine::Log::Info(r.isSuccess ? "Pix trade stored." : "Pix trade refused: nothing was debited.");
            Loading::CloseLoading();
            auto* me = self.get();
            // Unlocked before the result is examined, so after a failure the form stays open and
            // can be sent again.
            if (me) me->SetSending(false);
            if (!r.isSuccess) {
                ShowOkPopup(Api(Ids::PixFailed), Api(Ids::PixHeader), popup);
                return;
            }
            if (me) {
                me->Succeeded(success);
            } else {
                ShowOkPopup(success, Api(Ids::PixHeader), popup);
            }
            // Raised on success even if the form is gone, with the amounts that were actually
            // requested.
            KovaltoEvents::OnExchangePointsForMoneyTrigger(std::make_shared<ExchangePointsForMoney>(
                ExchangeForMoney::TypeExchangeForMoney::Pix, money, coins));
        });
    // When the request was not started, the loading screen and the lock set above are undone here,
    // so the form does not stay blocked.
    if (!sent) {
        Loading::CloseLoading();
        SetSending(false);
        ShowPopup(Api(Ids::PixFailed), Api(Ids::PixHeader));
    }
}

void PixTradeForm::SendIndication() {
    auto player = DataBase::Player::current;
    const int pending = pending_indications;
    // The indications pay 5 reais per full ten: anything else is not a payout this form makes.
    if (!player || pending <= 0 || pending % 10 != 0 ||
        valueToTrade != static_cast<float>(pending / 10 * 5)) {
        engine::Log::Error("Indication payout refused: " + std::to_string(pending) + " indications for " +
                           std::to_string(valueToTrade) + " reais.");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    Loading::ShowLoading();
    pixUser.transferred_money = Currency(valueToTrade);
    SetSending(true);
    engine::Ref<PixTradeForm> self(this);
    const float money = valueToTrade;
    const std::string popup = popupName;
    const std::string success = Api(successMenssage);
    // The shared exit for failures after the form is locked: it ends the loading screen, unlocks
    // the form if it still exists and shows the popup. An empty reason is not logged.
    auto failed = [self, popup](const std::string& why) {
        if (!why.empty()) engine::Log::Error(why);
        Loading::CloseLoading();
        if (auto* me = self.get()) me->SetSending(false);
        ShowOkPopup(Api(Ids::PixFailed), Api(Ids::PixHeader), popup);
    };
    // Two requests follow one after the other, so the data is fixed now and later edits to pixUser
    // cannot reach the second one.
    Networking::PixUser request = pixUser;
    std::weak_ptr<DataBase::Player> weakPlayer = player;
    // Read again now: what the panel showed may have been paid meanwhile.
    player->GetInviteStatusDB([self, weakPlayer, request, pending, money, success,
                               failed](const DataBase::ServerResult<Networking::IndicationStatus>& status) {
        if (!status.isSuccess) return failed(status.Message());
        // If 30 were asked but only 20 are still available, the payout stops here and nothing is
        // requested.
        if (status.result.GetAvaliablePendingIndications() < pending)
            return failed("Indication payout refused: " + std::to_string(pending) + " indications asked, " +
                          std::to_string(status.result.pending_indications) + " pending.");
        auto player = weakPlayer.lock();
        // Besides a sign-out, this catches a switch to another account between the two requests.
        if (!player || player != DataBase::Player::current) return failed("The player signed out.");
        player->PixRequestByIndicationDB(
            request, pending, [self, pending, money, success, failed](const DataBase::ServerResultBase& r) {
                if (!r.isSuccess) return failed(r.Message());
                Loading::CloseLoading();
                // The popup and the closing of the window need the form, but the event below is
                // raised without it.
                if (auto* me = self.get()) {
                    me->SetSending(false);
                    me->Succeeded(success);
                }
                KovaltoEvents::OnExchangeIndicationsForMoneyTrigger(
                    std::make_shared<ExchangeIndicationsForMoney>(ExchangeForMoney::TypeExchangeForMoney::Pix,
                                                                  money, pending));
            });
    });
}

} // namespace Kovalto::CashOut
