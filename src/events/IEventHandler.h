#pragma once
// A listener of the analytics dispatcher: receives every event as a name with its payload, its
// parameter map, or nothing. An absent payload or map is a null pointer.
#include "src/events/CustomerParameter.h"

#include <string>

namespace Kovalto {

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
    virtual void SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) = 0;
    virtual void SetEvent(const std::string& eventName, const CustomerParameters* customerParametersData) = 0;
    virtual void SetEvent(const std::string& eventName) = 0;
};

} // namespace Kovalto
