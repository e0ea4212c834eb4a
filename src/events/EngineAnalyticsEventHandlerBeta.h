#pragma once
// The engine analytics handler on the newer interface: it starts the engine's services (again on
// every sign-in, for the signed-in client's id), warns about consents still required, and records
// custom events.
#include "src/database/UserLoginExtension.h"
#include "src/events/EventHandlerObject.h"

namespace Kovalto {

class EngineAnalyticsLoginOperation : public DataBase::IOnUserLoginEvent {
public:
    engine::Routine ObserverOperation() override;
};

class EngineAnalyticsEventHandlerBeta : public EventHandlerObject {
public:
    engine::Routine Initialize() override;
    void SetEventHandler(const std::string& eventName) override;
    void SetEventHandler(const std::string& eventName,
                         const CustomerParameters& customerParametersData) override;

private:
    // Subscribed to the login observers once, however often the start-up runs.
    std::shared_ptr<EngineAnalyticsLoginOperation> _loginOperation;
};

} // namespace Kovalto
