#pragma once
// The reminder that registering pays points: never on the first run, then at most once per
// timeToActiveAlertRegister minutes while the player is anonymous.
#include "engine/Component.h"

#include <string>

namespace Kovalto::Accounts {

class AlertRegister : public engine::ComponentOf<AlertRegister> {
public:
    static constexpr const char* kDateAlertRegister = "dateAlertRegister";
    static constexpr const char* kFirstGamePlayAlert = "FirstGamePlayAlert";
    std::string namePopup;
    int timeToActiveAlertRegister = 60; // minutes

    void Start() override;
};

} // namespace Kovalto::Accounts
