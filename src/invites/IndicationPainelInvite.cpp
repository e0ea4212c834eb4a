/*
 * Loads the signed-in player's indication status when the panel is shown, fills the texts and the
 * payout table from the answer, and opens the Pix form with the amount that status allows. The
 * last answer stays in indicationStatus, which the later button press reads. The _requesting flag
 * joins the steps: it turns away a second request and keeps the button off while one is running.
 * Start and OnShowPainel may come in either order, so both set the button's state.
 */
#include "src/invites/IndicationPainelInvite.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "src/cashout/FormOfPaymentPainel.h"
#include "src/cashout/PixTradeForm.h"
#include "src/core/MirelUtility.h"
#include "src/database/Player.h"
#include "src/invites/InviteSettings.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/Loading.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Invites {
namespace {

using DataBase::Player;
using Networking::IndicationStatus;
namespace Ids = StringIds::API;

std::string Api(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

} // namespace

// The cash button goes to the helper together with its listener id instead of through map like the
// other references. A new reference field needs its own line here.
void IndicationPainelInvite::RemapRefs(const engine::RefRemapper& map) {
    ModalPainel::RemapRefs(map);
    UI::DropCopiedListener(map, cashButton, _cashListener);
    map(modal);
    map(messageText);
    map(amountIndicationsText);
    map(exchangeIndicationsText);
    map(tableTransactions);
    map(loadRect);
}

void IndicationPainelInvite::Start() {
    if (messageText)
        messageText->text =
            engine::Format(Api(Ids::InviteIndicationsMessage), InviteSettings::Instance().productName)
                .value_or("");
    if (cashButton) {
        // The status may have arrived before this first frame of the panel.
        cashButton->interactable = !_requesting && indicationStatus.is_avaliable();
        // The listener holds a checked reference instead of the bare pointer, so a press after the
        // panel is gone does nothing.
        engine::Ref<IndicationPainelInvite> self(this);
        _cashListener = cashButton->onClick.AddListener([self] {
            if (self) self->CashEventButton();
        });
    }
}

void IndicationPainelInvite::OnDestroy() {
    // An id of 0 means Start added no listener.
    if (cashButton && _cashListener) cashButton->onClick.RemoveListener(_cashListener);
}

// With a minimum of 10 and 3 pending indications the text asks for 7 more; a negative count is
// taken as 0 and asks for all 10. A text that fails to format becomes empty.
std::string IndicationPainelInvite::CashButtonText(const IndicationStatus& status) {
    if (status.is_avaliable())
        return engine::FormatC(engine::Culture::PtBR(), Api(Ids::RedeemIndications),
                               status.GetCashValueRedeemed())
            .value_or("");
    // What is still missing for the next payout (the count, not the cash value).
    const int missing = IndicationStatus::minIndication - std::max(0, status.pending_indications);
    return engine::Format(Api(Ids::IndicationsMissing), missing).value_or("");
}

void IndicationPainelInvite::OnShowPainel() {
    auto player = Player::current;
    // Showing the panel again during a request starts no second one; the running answer will fill
    // it.
    if (!player || _requesting) return;
    // Turned off before the request, so a press cannot cash out the figures of an earlier answer
    // meanwhile.
    if (cashButton) cashButton->interactable = false;
    _requesting = true;
    // The overlay takes the place of the rectangle it covers, so it covers the panel's content,
    // never the window holding the panel.
    engine::RectTransform* parentRect = loadRect.get();
    Loading::ShowLoading(parentRect);
    engine::Ref<IndicationPainelInvite> self(this);
    // The overlay's rectangle and the popup's name are held apart from the panel, because the
    // answer may arrive after the panel is destroyed and must still close the one and use the
    // other.
    engine::Ref<engine::RectTransform> overlay(parentRect);
    const std::string popup = popupName;
    player->GetInviteStatusDB([self, overlay, popup](const DataBase::ServerResult<IndicationStatus>& r) {
        Loading::CloseLoading(overlay.get());
        auto* me = self.get();
        if (me) {
            me->_requesting = false;
            // A failed request replaces the status with a default one, so the figures of an
            // earlier answer do not outlive it.
            me->indicationStatus = r.isSuccess ? r.result : IndicationStatus();
            // ShowStatus only appends rows; without this, showing the panel twice would list each
            // payout twice.
            if (me->tableTransactions) me->tableTransactions->RemoveAll();
        }
        if (!r.isSuccess) {
            engine::Log::Error(r.Message());
            if (me && me->modal) me->modal->CloseModal();
            Manager::Popup::PopupStyle style(
                Api(Ids::ErrorMessage), Api(Ids::IndicationsErrorHeader),
                {Manager::Popup::ButtonStyle(LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), Ids::Ok),
                                             [] { Manager::Popup::PopupManager::Close(); })});
            Manager::Popup::PopupManager::Show(style, popup);
            return;
        }
        if (me) me->ShowStatus(r.result);
    });
}

void IndicationPainelInvite::ShowStatus(const IndicationStatus& status) {
    if (tableTransactions) {
        // A player without payouts sees no table at all, rather than an empty one.
        tableTransactions->gameObject()->SetActive(!status.pixRequests.empty());
        for (const auto& request : status.pixRequests) {
            Row* row = tableTransactions->AddRow();
            if (!row) break;
            // Any status other than done is shown as pending, in both the text and the sprite.
            const bool done = request.status == Networking::PixUser::Status::done;
            row->SetRowText(0, MirelUtility::TimestampToDateTime(request.created_at).ToString("dd/MM/yyyy"));
            row->SetRowText(1, request.transferred_money);
            row->SetRowText(2, Api(done ? Ids::StatusDone : Ids::StatusPending));
            if (!row->images.empty()) row->SetSprite(0, done ? doneSprite : pendingSprite);
        }
    }
    // Both counts are padded to two digits: 7 shows as 07, 12 stays 12.
    if (amountIndicationsText)
        amountIndicationsText->text = engine::Format("{0:00}", status.pending_indications).value_or("");
    if (exchangeIndicationsText)
        exchangeIndicationsText->text = engine::Format("{0:00}", status.redeemed_indications).value_or("");
    if (cashButton) {
        if (auto* label = cashButton->gameObject()->GetComponentInChildren<engine::Text>())
            label->text = CashButtonText(status);
        // This turns the button back on after OnShowPainel turned it off; a failed request never
        // gets here, so the button stays off.
        cashButton->interactable = status.is_avaliable();
    }
}

// The availability is tested again here, whatever the button shows. The cash value and the number
// of indications handed to the form come from the same stored status, so they describe the same
// payout.
void IndicationPainelInvite::CashEventButton() {
    if (!indicationStatus.is_avaliable()) return;
    if (modal) modal->CloseModal();
    auto* window = Manager::WindowManager::SetWindow(Tag::LocalizeTag(Ids::kTag),
                                                     CashOut::FormOfPaymentPainel::kPixWindow, true, false);
    if (!window) return;
    if (auto* form = window->GetComponent<CashOut::PixTradeForm>())
        form->SetPixToTradeIndication(static_cast<float>(indicationStatus.GetCashValueRedeemed()),
                                      indicationStatus.GetAvaliablePendingIndications());
}

} // namespace Kovalto::Invites
