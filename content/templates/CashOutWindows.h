#pragma once
namespace Kovalto::Content {
// Windows of tag "API" for cash-out: the modal reached from the home screen's "Sacar"
// ("TradePointsModal": menu, amounts, payment methods), the Pix and PayPal forms ("PixFormModal",
// "PayPalFormModal"), the stored-data offer ("UserTransferDataModal") and the balance withdrawal
// forms ("CheckInWithdrawModal", "WatchAndEarnWithdrawModal").
void RegisterCashOutWindows();
} // namespace Kovalto::Content
