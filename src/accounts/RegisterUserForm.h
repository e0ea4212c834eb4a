#pragma once
// The backend registration of this device: name, e-mail twice, birth date and gender. The player
// confirms the data in a popup before it is sent; a successful registration is stored and fills
// the form again next time.
#include "engine/Event.h"
#include "engine/ui/Dropdown.h"
#include "src/accounts/RegisterForm.h"
#include "src/backend/UserForm.h"
#include "src/localization/StringID.h"

#include <functional>
#include <string>

namespace Kovalto::Accounts {

class RegisterUserForm : public engine::ComponentOf<RegisterUserForm, RegisterForm> {
public:
    // The form has no postal-code field; the backend wants one.
    static constexpr const char* kCepPlaceholder = "00000-000";

    std::string popupName;
    std::string registerButtonName;
    engine::Ref<engine::Dropdown> dropdownGender; // 0 female, 1 male
    LocalizeLanguage::StringID textId;            // format: name, e-mail, birth date, gender
    std::string popupMenssage;
    engine::Event<> sucessRegisterEvent;
    Networking::UserForm user;
    std::string userGender;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void SendMenssage(const std::vector<std::string>& values) override;
    void CompleteRegister();
    void ShowPopupToCompleteRegister(std::function<void()> OnClickConfirmCall);
    void ShowPopupComplete();

private:
    void Register();
};

} // namespace Kovalto::Accounts
