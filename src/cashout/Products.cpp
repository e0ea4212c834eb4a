/*
 * Fills the product table and carries a choice from a row press to the delivery form. Start builds
 * the rows and hooks up their buttons; a press runs ChosenProduct, which stores the product in a
 * shared static slot and asks the backend for its status. The reply then opens the next window,
 * asks for confirmation first, or shows an error. The slot is written before that window opens
 * because ProductsForm reads the product from it when sending the order.
 */
#include "src/cashout/Products.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/ui/Button.h"
#include "src/backend/KovaltoRequests.h"
#include "src/storage/MirelData.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/Loading.h"
#include "src/ui/LockButton.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::CashOut {
namespace {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;
using Networking::Status;

void OpenNext(const std::string& window) {
    Manager::WindowManager::SetWindow(MirelSettings::tagAPI, window, false, false);
}

} // namespace

// Hands out a reference to one process-wide object, so ChosenProduct assigns through it and
// ProductsForm reads the same value. An engine reset clears it.
Networking::Product& Products::chosenProduct() {
    static engine::ResetStatic<Networking::Product> chosen;
    return chosen.Get();
}

void Products::Start() {
    if (!table) return;
    for (const auto& product : products) {
        Row* row = table->AddRow();
        row->SetRowText(0, product.description);
        row->SetRowText(1, std::to_string(product.price));
        if (!row->images.empty()) {
            auto icon = std::make_shared<engine::Sprite>();
            icon->name = product.icon;
            row->SetSprite(0, icon);
        }
        auto* button = row->gameObject()->GetComponentInChildren<engine::Button>();
        // A row without a button keeps its texts and icon but gets no listener.
        if (!button) continue;
        LockButton::UnlockFrom(*button, static_cast<float>(product.price));
        engine::Ref<Products> self(this);
        // The product is captured by value, so the listener does not depend on the products
        // vector. The Ref is tested at press time because the component may be gone by then.
        button->onClick.AddListener([self, product] {
            if (auto* me = self.get()) me->ChosenProduct(product);
        });
    }
}

void Products::ChosenProduct(const Networking::Product& product) {
    chosenProduct() = product;
    Loading::ShowLoading();
    // Copied into locals because the reply may come after this component is destroyed; the
    // callback touches no member.
    std::string next = nextWindowName;
    std::string warning = warningPopupMenssage;
    Networking::KovaltoRequests::StatusProduct(
        product, [next, warning](Networking::ServerResult<Networking::StatusProduct> r) {
            Loading::CloseLoading();
            // The order of these tests matters: r.result is known to be set before it is
            // dereferenced.
            if (!r.isSuccess || !r.result || !r.result->success || r.result->status == Status::check_failed) {
                PopupManager::Show(PopupStyle(kErrorMenssage, kPopupHeader, {ButtonStyle("OK", [] {
                                                  PopupManager::Close();
                                                  Manager::WindowManager::CloseWindow();
                                              })}),
                                   "");
                return;
            }
            switch (r.result->status) {
            // An earlier exchange does not block a new one: "Sim" goes on to the form, "Não" only
            // closes the popup.
            case Status::already_exchanged:
                PopupManager::Show(PopupStyle(warning, kPopupHeader,
                                              {ButtonStyle("Sim",
                                                           [next] {
                                                               PopupManager::Close();
                                                               OpenNext(next);
                                                           }),
                                               ButtonStyle("Não", [] { PopupManager::Close(); })}),
                                   "");
                break;
            case Status::not_exchanged:
                OpenNext(next);
                break;
            default:
                break;
            }
        });
}

void Products::MirelTradeEventButton() {
    std::string url = Networking::KovaltoRequests::TableURL(
        pointsTransferID, {Data::MirelData::ProvisionalDeviceID(), Data::MirelData::LastLevelPlayed(), 200});
    engine::Application::OpenURL(url);
}

} // namespace Kovalto::CashOut
