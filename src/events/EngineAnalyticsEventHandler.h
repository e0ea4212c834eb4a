#pragma once
// The engine analytics handler on the older interface: custom events, each answered with a result
// code that is logged. It also sends "LoginEvent" on every sign-in.
#include "src/events/EventHandlerObject.h"

namespace Kovalto {

class EngineAnalyticsEventHandler : public EventHandlerObject {
public:
    ~EngineAnalyticsEventHandler() override;
    engine::Routine Initialize() override;
    void SetEventHandler(const std::string& eventName) override;
    void SetEventHandler(const std::string& eventName,
                         const CustomerParameters& customerParametersData) override;

private:
    int _loginSubscription = 0; // subscribed once, however often the start-up runs
};

} // namespace Kovalto
