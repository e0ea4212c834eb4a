/*
 * Builds the offer rows once at start and records the player's choice for the payment page. Each
 * row's button carries its own offer; a click stores that offer in TradePointsData and then
 * switches the modal's page.
 */
#include "src/cashout/AmountPointsPainel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "src/cashout/TradePointsData.h"
#include "src/storage/MirelData.h"
#include "src/ui/LockButton.h"
#include "src/ui/ModalManager.h"

namespace Kovalto::CashOut {

void AmountPointsPainel::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    map(table);
}

const AmountMoneyList& AmountPointsPainel::CurrentList() const {
    auto it = dictionaryAmountMoney.find(Data::MirelData::currentCountryCode());
    // Only a country without an entry gets the default list; an entry with an empty list gives a
    // page without rows.
    return it != dictionaryAmountMoney.end() ? it->second : defaultAmountMoney;
}

void AmountPointsPainel::Start() {
    if (!table) return;
    for (const AmountMoney& offer : CurrentList().amountMoney) {
        Row* row = table->AddRow();
        if (!row) break;
        auto money = engine::Format(offer.formatValue, offer.moneyValue);
        if (!money)
            engine::Log::Error("The offer's money format \"" + offer.formatValue +
                               "\" is invalid: " + money.error);
        // A bad format costs only the decoration: for 20 reais, "R$ {0}" shows "R$ 20", while an
        // invalid format is logged and shows "20".
        row->SetRowText(0, money.value_or(std::to_string(offer.moneyValue)));
        row->SetRowText(1, std::to_string(offer.coinsValue));
        auto* button = row->gameObject()->GetComponentInChildren<engine::Button>();
        if (!button) continue;
        LockButton::UnlockFrom(*button, static_cast<float>(offer.coinsValue));
        engine::Ref<AmountPointsPainel> self(this);
        // The offer is captured by value, so the click does not depend on the list the row was
        // built from. The panel is looked up at click time, and nothing happens if it is gone.
        button->onClick.AddListener([self, offer] {
            if (auto* me = self.get()) me->ChosenAmountMoney(offer);
        });
    }
}

void AmountPointsPainel::ChosenAmountMoney(const AmountMoney& offer) {
    // Stored before the page changes, because the payment page's buttons refuse to open a form
    // without a chosen offer.
    TradePointsData::chosenAmountMoney() = offer;
    if (modalManager) modalManager->SetPainel(kPaymentPainel);
}

} // namespace Kovalto::CashOut
