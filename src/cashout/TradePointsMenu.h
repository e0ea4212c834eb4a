#pragma once
// The first page of the cash-out modal: trade points (the amount page), or withdraw the check-in
// or the watch-and-earn balance (their Pix forms open over the modal).
#include "engine/ui/Button.h"
#include "src/ui/ModalPainel.h"

namespace Kovalto::CashOut {

class TradePointsMenu : public engine::ComponentOf<TradePointsMenu, Manager::ModalPainel> {
public:
    static constexpr int kAmountPainel = 1;
    static constexpr const char* kCheckInWindow = "CheckInWithdrawModal";
    static constexpr const char* kWatchAndEarnWindow = "WatchAndEarnWithdrawModal";

    engine::Ref<engine::Button> tradeButton;
    engine::Ref<engine::Button> checkInButton;
    engine::Ref<engine::Button> watchAndEarnButton;

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

private:
    int _trade = 0, _checkIn = 0, _watch = 0;
};

} // namespace Kovalto::CashOut
