#pragma once
// The products screen: one row per catalogue product with its description, price and icon, its
// button locked while the player has fewer points than the price. Choosing one asks the backend
// whether this player may still exchange it, then opens the delivery form.
#include "engine/Component.h"
#include "src/backend/Product.h"
#include "src/core/Table.h"

#include <string>
#include <vector>

namespace Kovalto::CashOut {

class Products : public engine::ComponentOf<Products> {
public:
    static constexpr const char* pointsTransferID = "MirelTransferPoints";
    static constexpr const char* kPopupHeader = "Pontos por Produto";
    static constexpr const char* kErrorMenssage = "Ocorreu um erro inesperado \nPor favor tente mais tarde!";

    std::string nextWindowName;
    std::vector<Networking::Product> products;
    engine::Ref<Table> table;
    std::string warningPopupMenssage;

    // The product last chosen, for the delivery form.
    static Networking::Product& chosenProduct();

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override { map(table); }

    void ChosenProduct(const Networking::Product& product);
    // Opens the points-transfer page for 200 points in the browser. Bound to no button.
    void MirelTradeEventButton();
};

} // namespace Kovalto::CashOut
