#pragma once
// The password-reset screen: sends the reset mail to the typed address.
#include "engine/Component.h"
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

    void RemapRefs(const engine::RefRemapper& remap) override { remap(emailInputField); }
    void changePasswordButton();
};

} // namespace Kovalto::Accounts
