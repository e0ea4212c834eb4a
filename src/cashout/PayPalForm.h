#pragma once
// The PayPal form. The backend takes the request; once it accepts, the points are debited from the
// ledger under a fresh "paypal_transfer_" key and the same change is reported to the backend, and
// the data is kept to be offered next time.
#include "src/accounts/RegisterForm.h"
#include "src/backend/UserForm.h"

#include <string>
#include <vector>

namespace Kovalto::CashOut {

class PayPalForm : public engine::ComponentOf<PayPalForm, Accounts::RegisterForm> {
public:
    static constexpr const char* kTransferPrefix = "paypal_transfer_";
    static constexpr const char* kTransferDescription = "Transferência PayPal";

    std::string popupName;
    bool isNational = true;
    int descriptionPopup = 0; // string ids (tag "API") of the success popup
    int headerPopup = 0;
    Networking::PayPalUser payPalUser;

    // Offers the stored data of the last transfer, if any.
    void Start() override;
    // Fields: 0 name, 1 PayPal email, 2 email, 3 country, 4 cep, 5 state, 6 phone.
    void SendMenssage(const std::vector<std::string>& values) override;
    // Closes "UserTransferDataModal" and fills the seven fields from payPalUser.
    void OpenModalPaypalWithData();

    bool isSending() const { return _sending; }

private:
    void SetSending(bool sending);
    bool _sending = false;
};

} // namespace Kovalto::CashOut
