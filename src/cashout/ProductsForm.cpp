/*
 * Sends the delivery form for the chosen product and settles the points once the backend answers.
 * SendMenssage packs the field values into a UserForm and posts it with a copy of
 * Products::chosenProduct(). On a confirmed reply it stores the balance read by ParsePoints, books
 * the price in the signed-in player's ledger through BookDebit and shows the success text;
 * otherwise it shows only the failure text. In both cases it then closes the form's window if the
 * form still exists.
 */
#include "src/cashout/ProductsForm.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "src/backend/KovaltoRequests.h"
#include "src/cashout/Products.h"
#include "src/database/Player.h"
#include "src/storage/HashUtilitys.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/PopupManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <charconv>
#include <limits>

namespace Kovalto::CashOut {
namespace {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

void ShowResult(const std::string& text) {
    PopupManager::Show(
        PopupStyle(text, Products::kPopupHeader, {ButtonStyle("Continuar", [] { PopupManager::Close(); })}), "");
}

// The order is paid: the ledger loses the price once, under a key no other order has.
void BookDebit(const Networking::Product& product) {
    auto player = DataBase::Player::current;
    if (!player) {
        engine::Log::Error("Nobody is signed in: the product order " + std::to_string(product.id) +
                           " was not booked in the points ledger.");
        return;
    }
    // The price is negated below, so a negative one would credit the player. With id 7 and price
    // 500, the ledger gets -500 under a key starting with "product_7_".
    if (product.price <= 0) {
        engine::Log::Error("The product " + std::to_string(product.id) + " has no price: nothing was booked.");
        return;
    }
    player->SetPointsDB(-product.price,
                        "product_" + std::to_string(product.id) + "_" + HashUtilitys::GenerateHash(),
                        ProductsForm::kDebitDescription);
}

} // namespace

// Gives nullopt, never a substitute number, for a missing key, another JSON type or a value
// outside 0 to the int maximum, so the caller can tell a real zero from an unusable reply.
std::optional<int> ProductsForm::ParsePoints(const Networking::ServerRequests::Dictionary& reply) {
    auto it = reply.find("points");
    if (it == reply.end()) return std::nullopt;
    const nlohmann::json& v = it->second;
    if (v.is_number_integer()) {
        // The JSON library stores parsed non-negative integers as unsigned. Comparing at 64 bits
        // before narrowing refuses 2147483648 instead of letting it wrap to a negative int.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<int64_t>();
        if (i < 0 || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole string must be consumed: "150" gives 150, while "150 ", "1.5", "-3", an empty
        // string and digits too large for int are refused.
        if (ec != std::errc() || end != s.data() + s.size() || s.empty() || out < 0) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

void ProductsForm::SendMenssage(const std::vector<std::string>& values) {
    // The fields are read by position up to index 10, so a shorter list stops here, before any
    // request or loading screen.
    if (values.size() < 11) {
        engine::Log::Error("The product form needs eleven fields");
        return;
    }
    Networking::UserForm form;
    form.name = values[0];
    form.email = values[1];
    form.cep = values[2];
    form.city = values[3];
    form.state = values[4];
    form.address = values[5];
    form.number = values[6];
    form.neighborhood = values[7];
    form.complement = values[8];
    form.reference_point = values[9];
    form.phone = values[10];

    Loading::ShowLoading();
    engine::Ref<ProductsForm> self(this);
    // A copy, so the product ordered and the product debited stay the same even if the shared slot
    // changes while the request runs.
    Networking::Product product = Products::chosenProduct();
    std::string success = successMenssage, failure = notSucessMenssage;
    Networking::KovaltoRequests::SetFormProduct(
        product, form,
        [self, product, success, failure](Networking::ServerResult<Networking::ServerRequests::Dictionary> r) {
            Loading::CloseLoading();
            bool confirmed = false;
            if (r.isSuccess && r.result) {
                auto it = r.result->find("success");
                // Only a JSON boolean true confirms the order; a string "true" or a number 1
                // counts as failure.
                confirmed = it != r.result->end() && it->second.is_boolean() && it->second.get<bool>();
            }
            if (confirmed) {
                // An unusable balance does not undo the order: the stored balance stays as it was,
                // and the debit and success popup still follow.
                if (auto points = ParsePoints(*r.result))
                    Data::MirelData::MirelPoints(*points);
                else
                    engine::Log::Error("The product order's reply has no usable \"points\": the balance is kept.");
                BookDebit(product);
                ShowResult(success);
            } else {
                ShowResult(failure);
            }
            // Only closing the window needs the form alive; the balance, ledger and popup above
            // are handled even if it was destroyed meanwhile.
            if (auto* me = self.get())
                if (auto* window = me->gameObject()->GetComponentInParent<Manager::Window>())
                    Manager::WindowManager::CloseWindow(window);
        });
}

} // namespace Kovalto::CashOut
