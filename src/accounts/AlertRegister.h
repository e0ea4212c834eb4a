#pragma once
// The reminder that registering pays points: never on the first run, then at most once per
// timeToActiveAlertRegister minutes while the player is anonymous. A due reminder waits until no
// other window, popup or loading screen is up (the start-up's own windows go first), and counts as
// shown only once it is.
#include "engine/Component.h"

#include <string>

namespace Kovalto::Accounts {

class AlertRegister : public engine::ComponentOf<AlertRegister> {
public:
    static constexpr const char* kDateAlertRegister = "dateAlertRegister";
    static constexpr const char* kFirstGamePlayAlert = "FirstGamePlayAlert";
    std::string namePopup;
    int timeToActiveAlertRegister = 60; // minutes

    // How long a due reminder lets the scene's own windows open first.
    static constexpr double kDelaySeconds = 1;

    void Start() override;
    void Update() override;

private:
    bool _pending = false;
    double _dueAt = 0;
};

} // namespace Kovalto::Accounts
