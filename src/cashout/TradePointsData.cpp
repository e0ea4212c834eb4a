/*
 * Keeps the chosen offer in one process-wide slot that callers read and assign by reference.
 */
#include "src/cashout/TradePointsData.h"

#include "engine/Reset.h"

namespace Kovalto::CashOut {

std::optional<AmountMoney>& TradePointsData::chosenAmountMoney() {
    static engine::ResetStatic<std::optional<AmountMoney>> chosen;
    return chosen.Get();
}

} // namespace Kovalto::CashOut
