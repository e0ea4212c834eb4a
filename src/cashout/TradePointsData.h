#pragma once
// The offer last chosen on the amount panel, read by the payment buttons and the forms.
#include "src/cashout/AmountMoney.h"

#include <optional>

namespace Kovalto::CashOut {

// The cash-out modal: its pages are the menu, the amounts and the payment methods.
inline constexpr const char* kTradePointsModal = "TradePointsModal";

class TradePointsData {
public:
    // Empty until an offer is chosen (and after an engine reset).
    static std::optional<AmountMoney>& chosenAmountMoney();
};

} // namespace Kovalto::CashOut
