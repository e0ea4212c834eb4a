#pragma once
// The Pix form: who receives the transfer and the Pix key, whose field follows the key kind chosen
// in the dropdown. A points trade stores the request and debits the points in one database update;
// an indication payout checks the indications again and stores the request together with the
// count of indications it redeems. The confirm button stays disabled while a request is on its way.
#include "engine/Event.h"
#include "engine/ui/Dropdown.h"
#include "src/accounts/RegisterForm.h"
#include "src/backend/UserForm.h"
#include "src/cashout/AmountMoney.h"

#include <string>
#include <vector>

namespace Kovalto::CashOut {

enum class TypePix { Indication = 0, TradePoints = 1 };

class PixTradeForm : public engine::ComponentOf<PixTradeForm, Accounts::RegisterForm> {
public:
    static constexpr const char* kUnexpected = "Ocorreu um erro inesperado!";

    std::string popupName;
    Networking::KeyType keyPix = Networking::KeyType::CPF_CNPJ;
    engine::Ref<engine::Dropdown> dropdown;
    // One key field per key kind, in KeyType order.
    std::vector<engine::Ref<Accounts::RegexInputField>> dropdownOptions;
    int successMenssage = 0; // string id (tag "API") of the success text
    engine::Event<> sucessSendMenssage;
    engine::Ref<Accounts::RegexInputField> currentKeyPix;
    float valueToTrade = 0;
    int coinsToTrade = 0;
    TypePix typePix = TypePix::TradePoints;
    int pending_indications = 0;
    Networking::PixUser pixUser;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // Fields: 0 name, 1 email, 2 cep, 3 state, 4 phone; the key comes from the current key field.
    void SendMenssage(const std::vector<std::string>& values) override;

    // The key kind change: the new kind's field takes the old one's place in the field list.
    void ChangeKeyPix(int keyKind);
    void SetPixToTrade(const AmountMoney& offer);
    void SetPixToTradeIndication(float value, int pending);
    // Closes "UserTransferDataModal" and fills the fields from pixUser.
    void OpenModalWithData();

    // Whether a request is on its way (the confirm button is disabled meanwhile).
    bool isSending() const { return _sending; }

protected:
    void SetSending(bool sending);
    // The text of the current key field.
    std::string KeyText() const;
    // The popup of the form's popupName with one button that closes it.
    void ShowPopup(const std::string& text, const std::string& header) const;

private:
    void SendTradePoints();
    void SendIndication();
    void Succeeded(const std::string& text);
    int _dropdownListener = 0;
    bool _sending = false;
};

} // namespace Kovalto::CashOut
