#pragma once
// Turns the event hub's notifications into analytics events and hands each to every listener: the
// log writer and the handlers of the game settings. Listeners are registered once per process, so
// a logout (which runs the start-up again) never makes an event go out twice. A listener that fails
// is logged and the next one still runs; the failure never reaches the code that raised the event.
#include "src/events/IEventHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace Kovalto {

class KovaltoEventsHandler {
public:
    static void AddEventListener(std::shared_ptr<IEventHandler> eventHandler);
    // Each delivers to every listener in order; an absent payload or map reaches nobody.
    static void SetEvent(const std::string& eventName, ICustomerParameters* customerParameters);
    static void SetEvent(const std::string& eventName, const CustomerParameters* customerParametersData);
    static void SetEvent(const std::string& eventName);
    // Preload (order -101): adds the configured handlers and subscribes the forwarders to the hub.
    static void Initialize();

    static const std::vector<std::shared_ptr<IEventHandler>>& Listeners();
};

} // namespace Kovalto
