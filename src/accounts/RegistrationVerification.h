#pragma once
// Gates a window on the backend registration: an unregistered device is sent to the warning
// window instead. RegisterActiveButton hides its object once a window has completed its first
// appearance.
#include "engine/Component.h"
#include "src/localization/LocalizeTag.h"

#include <string>

namespace Kovalto::Accounts {

class RegistrationVerification : public engine::ComponentOf<RegistrationVerification> {
public:
    Tag::LocalizeTag tagModal{"API"};
    std::string nextModal;
    bool setPainel = false;
    int painel = 0;

    void EventForButton();
};

class RegisterActiveButton : public engine::ComponentOf<RegisterActiveButton> {
public:
    Tag::LocalizeTag tag{"API"};
    std::string window; // the window's name under `tag`

    void Awake() override;
};

} // namespace Kovalto::Accounts
