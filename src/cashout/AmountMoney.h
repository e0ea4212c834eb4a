#pragma once
// One cash-out offer: so many points for so many reais, and how the reais are shown.
#include <string>
#include <vector>

namespace Kovalto::CashOut {

struct AmountMoney {
    int coinsValue = 0;      // points to pay
    int moneyValue = 0;      // reais to receive
    std::string formatValue; // composite format of moneyValue ({0})

    bool operator==(const AmountMoney&) const = default;
};

struct AmountMoneyList {
    std::vector<AmountMoney> amountMoney;
};

} // namespace Kovalto::CashOut
