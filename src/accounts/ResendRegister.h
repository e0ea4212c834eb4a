#pragma once
// The resend screen: pressing resend starts a cooldown during which the button stays disabled,
// and opens the registration form again. The cooldown's start is stored as soon as it starts
// ("DateStartTime"), so leaving the screen or closing the app resumes it where it was.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "src/core/Timer.h"

#include <string>

namespace Kovalto::Accounts {

class ResendRegister : public engine::ComponentOf<ResendRegister> {
public:
    static constexpr const char* kDateStartTime = "DateStartTime";

    engine::Ref<Timer> timer;
    float timeRemaining = 60;
    std::string formatTimer = "mm:ss";
    TypeTimer typeTimer = TypeTimer::Decreasing;
    engine::Ref<engine::Button> resendButton;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void ResendEventButton();
    bool isCounting() const { return _counting; }

private:
    void Watch();
    void Finished();
    void ShowTimer(bool show);
    static void StoreStart(const engine::DateTime& start);
    int _resendListener = 0;
    int _finishedListener = 0;
    bool _counting = false;
};

} // namespace Kovalto::Accounts
