/*
 * Wires the three buttons of the cash-out menu while the component lives. Awake adds the listeners
 * and keeps their ids, OnDestroy removes them by those ids, and an id of 0 means nothing is
 * registered. The trade button switches the page inside the modal, while the other two open
 * separate windows.
 */
#include "src/cashout/TradePointsMenu.h"

#include "src/storage/MirelSettings.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/ModalManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::CashOut {

namespace {
void OpenOver(const char* window) {
    Manager::WindowManager::SetWindow(MirelSettings::tagAPI, window, false, false);
}
} // namespace

void TradePointsMenu::Awake() {
    engine::Ref<TradePointsMenu> self(this);
    if (tradeButton)
        _trade = tradeButton->onClick.AddListener([self] {
            // modalManager is read at press time, not in Awake, so it may be assigned after this
            // component wakes.
            if (auto* me = self.get(); me && me->modalManager) me->modalManager->SetPainel(kAmountPainel);
        });
    if (checkInButton) _checkIn = checkInButton->onClick.AddListener([] { OpenOver(kCheckInWindow); });
    if (watchAndEarnButton)
        _watch = watchAndEarnButton->onClick.AddListener([] { OpenOver(kWatchAndEarnWindow); });
}

void TradePointsMenu::OnDestroy() {
    if (tradeButton && _trade) tradeButton->onClick.RemoveListener(_trade);
    if (checkInButton && _checkIn) checkInButton->onClick.RemoveListener(_checkIn);
    if (watchAndEarnButton && _watch) watchAndEarnButton->onClick.RemoveListener(_watch);
    _trade = _checkIn = _watch = 0;
}

void TradePointsMenu::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    // An id is meaningful only on the button that issued it, so each button is passed together
    // with its id.
    UI::DropCopiedListener(map, tradeButton, _trade);
    UI::DropCopiedListener(map, checkInButton, _checkIn);
    UI::DropCopiedListener(map, watchAndEarnButton, _watch);
}

} // namespace Kovalto::CashOut
