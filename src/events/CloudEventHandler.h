#pragma once
// The analytics service's handler: events by name, with their parameters typed as the service
// takes them.
#include "platform/analytics/IAnalyticsService.h"
#include "src/events/EventHandlerObject.h"

#include <vector>

namespace Kovalto {

class CloudEventHandler : public EventHandlerObject {
public:
    engine::Routine Initialize() override;
    void SetEventHandler(const std::string& eventName) override;
    void SetEventHandler(const std::string& eventName,
                         const CustomerParameters& customerParametersData) override;

    // One parameter per entry, in order: integers as 64-bit integers, floats as doubles, strings as
    // strings. (The payloads can hold no other kind.)
    static std::vector<platform::AnalyticsParameter> DictionraryToParameter(const CustomerParameters& dic);
};

} // namespace Kovalto
