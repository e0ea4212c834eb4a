#pragma once
// The analytics listener that writes every event to the log, marked in yellow.
#include "src/events/IEventHandler.h"

namespace Kovalto {

class LogEvents : public IEventHandler {
public:
    static constexpr const char* colorMessage = "<color=yellow>{0}</color>";

    // Adds a LogEvents to the dispatcher, once per process; the engine calls it right after the
    // first scene has loaded.
    static void Initialize();

    void SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) override;
    void SetEvent(const std::string& eventName, const CustomerParameters* customerParametersData) override;
    void SetEvent(const std::string& eventName) override;
};

} // namespace Kovalto
