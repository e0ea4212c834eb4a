#pragma once
// The password-reset screen: sends the reset mail to the typed address.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "src/localization/StringID.h"

#include <string>

namespace Kovalto::Accounts {

class ForgotPassword : public engine::ComponentOf<ForgotPassword> {
public:
    std::string popupName;
    engine::Ref<engine::InputField> emailInputField;
    LocalizeLanguage::StringID message;
    LocalizeLanguage::StringID messageError;
    LocalizeLanguage::StringID header;

    engine::Ref<engine::Button> sendButton; // optional, bound when the component wakes

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& remap) override;
    void changePasswordButton();

private:
    int _sendListener = 0;
};

} // namespace Kovalto::Accounts
