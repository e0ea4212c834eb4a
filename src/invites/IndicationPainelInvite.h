#pragma once
// The indications panel: pending and redeemed indications, the Pix payouts made from them, and the
// button that cashes out every full block of 10 pending indications through the Pix form.
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/backend/IndicationStatus.h"
#include "src/core/Table.h"
#include "src/ui/ModalManager.h"
#include "src/ui/ModalPainel.h"

#include <memory>
#include <string>

namespace Kovalto::Invites {

class IndicationPainelInvite : public engine::ComponentOf<IndicationPainelInvite, Manager::ModalPainel> {
public:
    std::string popupName;
    engine::Ref<Manager::ModalManager> modal;
    engine::Ref<engine::Button> cashButton;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> amountIndicationsText;
    engine::Ref<engine::Text> exchangeIndicationsText;
    engine::Ref<Table> tableTransactions;
    std::shared_ptr<engine::Sprite> doneSprite;
    std::shared_ptr<engine::Sprite> pendingSprite;
    Networking::IndicationStatus indicationStatus;
    engine::Ref<engine::RectTransform> loadRect;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void CashEventButton();
    // The cash button's text for a status: the cash value when available, else what is missing.
    static std::string CashButtonText(const Networking::IndicationStatus& status);
    bool isRequesting() const { return _requesting; }

protected:
    void OnShowPainel() override;

private:
    void ShowStatus(const Networking::IndicationStatus& status);
    int _cashListener = 0;
    bool _requesting = false;
};

} // namespace Kovalto::Invites
