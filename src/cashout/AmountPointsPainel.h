#pragma once
// The amount page of the cash-out modal: one row per offer of the player's country (or the default
// list), showing the reais and the points; a row is locked while the ledger holds fewer points
// than its offer. Choosing one moves the modal to the payment page.
#include "src/cashout/AmountMoney.h"
#include "src/core/Table.h"
#include "src/storage/CountryManager.h"
#include "src/ui/ModalPainel.h"

#include <map>

namespace Kovalto::CashOut {

class AmountPointsPainel : public engine::ComponentOf<AmountPointsPainel, Manager::ModalPainel> {
public:
    static constexpr int kPaymentPainel = 2;

    std::map<CountrySystem::CountryManager::Countries, AmountMoneyList> dictionaryAmountMoney;
    AmountMoneyList defaultAmountMoney;
    engine::Ref<Table> table;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // The offers of the player's current country.
    const AmountMoneyList& CurrentList() const;
    void ChosenAmountMoney(const AmountMoney& offer);
};

} // namespace Kovalto::CashOut
