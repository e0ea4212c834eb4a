/*
 * Leads from the payment page to the Pix or PayPal form. Both button handlers go through Open,
 * which requires an offer chosen on the amount page, opens the window and finds the form inside
 * it; the handler then gives the form what it needs. Listener ids are kept from Awake to OnDestroy
 * so that the buttons can be released.
 */
#include "src/cashout/FormOfPaymentPainel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "src/cashout/PayPalForm.h"
#include "src/cashout/PixTradeForm.h"
#include "src/cashout/TradePointsData.h"
#include "src/storage/MirelData.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::CashOut {

namespace {
// Returns null when no offer was chosen, when the window did not open or when it holds no form, so
// callers need a single check. The offer is tested first, so no payment window appears without an
// amount; a window lacking its form is logged but stays open.
template <class Form> Form* Open(const char* window) {
    if (!TradePointsData::chosenAmountMoney()) {
        engine::Log::Error("No offer was chosen: the payment form stays closed.");
        MirelGUIStyle::ShowPopupError();
        return nullptr;
    }
    auto* opened = Manager::WindowManager::SetWindow(MirelSettings::tagAPI, window, true, false);
    if (!opened) return nullptr;
    auto* form = opened->gameObject()->GetComponentInChildren<Form>(true);
    if (!form) engine::Log::Error(std::string("The window \"") + window + "\" has no form.");
    return form;
}
} // namespace

void FormOfPaymentPainel::Awake() {
    engine::Ref<FormOfPaymentPainel> self(this);
    if (pixButton)
        _pixListener = pixButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->PixFormEventForButton();
        });
    if (payPalButton)
        _payPalListener = payPalButton->onClick.AddListener([self] {
            if (auto* me = self.get()) me->PayPalFormEventButton();
        });
}

void FormOfPaymentPainel::OnDestroy() {
    // An id of 0 means nothing was registered on that button.
    if (pixButton && _pixListener) pixButton->onClick.RemoveListener(_pixListener);
    if (payPalButton && _payPalListener) payPalButton->onClick.RemoveListener(_payPalListener);
    _pixListener = _payPalListener = 0;
}

void FormOfPaymentPainel::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    // Each button goes in together with its id, since an id means something only for the button it
    // was registered on.
    UI::DropCopiedListener(map, pixButton, _pixListener);
    UI::DropCopiedListener(map, payPalButton, _payPalListener);
}

void FormOfPaymentPainel::PixFormEventForButton() {
    // Open yields a form only after it has found a chosen offer, which is why the offer is
    // dereferenced here without another test.
    if (auto* form = Open<PixTradeForm>(kPixWindow))
        form->SetPixToTrade(*TradePointsData::chosenAmountMoney());
}

void FormOfPaymentPainel::PayPalFormEventButton() {
    // The country is read on each opening, so a change made since the last one is picked up.
    // Unlike the Pix form, this one is not handed the offer here.
    if (auto* form = Open<PayPalForm>(kPayPalWindow))
        form->isNational =
            Data::MirelData::currentCountryCode() == CountrySystem::CountryManager::Countries::BR;
}

} // namespace Kovalto::CashOut
