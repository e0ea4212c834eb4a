#pragma once
// The sign-in menu: the login form, the registration form and what their answers show. Errors
// appear in red in the menu's popup under "Atenção!".
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/accounts/LoginManager.h"
#include "src/accounts/RegexInputField.h"
#include "src/localization/StringID.h"

#include <array>
#include <string>
#include <vector>

namespace Kovalto::Accounts {

class AuthManager : public engine::ComponentOf<AuthManager> {
public:
    // Positions of registerInputs.
    enum Input { FullName, Email, Password, PasswordConfirm, Country, Cep, City, BirthDate, Whatsapp, kInputs };

    std::string popupName;
    engine::Ref<LoginManager> loginManager;
    engine::Ref<engine::InputField> emailLoginField;
    engine::Ref<engine::InputField> passwordLoginField;
    std::vector<engine::Ref<RegexInputField>> registerInputs;
    engine::Ref<engine::Dropdown> genderDropdown;
    engine::Ref<engine::Text> warningRegisterInput;
    // Texts for the sign-in errors 6, 12, 74 and 14, in that order.
    std::array<LocalizeLanguage::StringID, 4> warningserver;

    std::string _fullname, _email, _password, _passwordConfirm, _country, _cep, _city, _birthdate, _genderCode,
        _whatsapp;

    // The menu's buttons (optional), bound when the component wakes.
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> registerButton;
    engine::Ref<engine::Button> logoutButton;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void LoginButton();
    void RegisterButton();
    void Logout();
    void ChangePassword() {}

    // The gender code of a dropdown position: "F", "M", "O", else "".
    static std::string GenderCode(int position);
    // dd/MM/yyyy as yyyy-MM-dd; "" when it is not a real date.
    static std::string LeadBirthDate(const std::string& typed);
    // The red error popup of the menu.
    static void ShowError(const std::string& message, const std::string& popupName);

private:
    int _loginListener = 0, _registerListener = 0, _logoutListener = 0;
    void OnRegistered(bool isSuccess, const std::string& message);
    void SendLead();
};

} // namespace Kovalto::Accounts
