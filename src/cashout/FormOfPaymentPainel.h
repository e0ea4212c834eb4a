#pragma once
// The payment page of the cash-out modal: Pix or PayPal for the offer chosen on the amount page.
#include "engine/ui/Button.h"
#include "src/ui/ModalPainel.h"

namespace Kovalto::CashOut {

class FormOfPaymentPainel : public engine::ComponentOf<FormOfPaymentPainel, Manager::ModalPainel> {
public:
    static constexpr const char* kPixWindow = "PixFormModal";
    static constexpr const char* kPayPalWindow = "PayPalFormModal";

    engine::Ref<engine::Button> pixButton;
    engine::Ref<engine::Button> payPalButton;

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // Without a chosen offer both show the error popup and open nothing.
    void PixFormEventForButton();
    void PayPalFormEventButton();

private:
    int _pixListener = 0, _payPalListener = 0;
};

} // namespace Kovalto::CashOut
