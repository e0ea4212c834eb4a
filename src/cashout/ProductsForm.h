#pragma once
// The delivery form of the chosen product. Once the backend confirms the order, its price is
// debited from the points ledger under a fresh key, and the backend's new balance becomes the
// device's copy.
#include "src/accounts/RegisterForm.h"
#include "src/backend/ServerRequests.h"

#include <optional>
#include <string>

namespace Kovalto::CashOut {

class ProductsForm : public engine::ComponentOf<ProductsForm, Accounts::RegisterForm> {
public:
    static constexpr const char* kDebitDescription = "Troca por produto";

    std::string successMenssage;
    std::string notSucessMenssage;

    // Fields: 0 name, 1 email, 2 cep, 3 city, 4 state, 5 address, 6 number, 7 neighborhood,
    // 8 complement, 9 reference point, 10 phone.
    void SendMenssage(const std::vector<std::string>& values) override;

    // The reply's "points" as a balance: a whole number from 0 up, as a number or as digits.
    static std::optional<int> ParsePoints(const Networking::ServerRequests::Dictionary& reply);
};

} // namespace Kovalto::CashOut
