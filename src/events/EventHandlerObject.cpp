/*
 * Filters events before they reach a concrete handler and builds handlers from settings entries.
 * The SetEvent overloads check the ignored list and then choose between the two SetEventHandler
 * overrides. Handler kinds register a factory under a name, and Create looks that name up, so
 * registration has to come first.
 */
#include "src/events/EventHandlerObject.h"

#include "engine/Log.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Kovalto {
namespace {
// A function-local static is built on first use, so handlers registering from static initialisers
// in other files find a constructed map.
std::map<std::string, EventHandlerObject::Factory>& Kinds() {
    static std::map<std::string, EventHandlerObject::Factory> kinds;
    return kinds;
}
} // namespace

// A null object is passed on as null parameters, which ends in a warning and no event.
void EventHandlerObject::SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) {
    SetEvent(eventName, customerParameters ? &customerParameters->GetCustomerParameters() : nullptr);
}

void EventHandlerObject::SetEvent(const std::string& eventName,
                                  const CustomerParameters* customerParametersData) {
    if (IgnoredEvents(eventName)) {
        engine::Log::Warning("Event has been ignored: " + eventName);
    } else if (!customerParametersData) {
        // Null and empty differ: null parameters drop the event, while an empty list sends it by
        // name alone.
        engine::Log::Warning("Event has been null parameters: " + eventName);
    } else if (customerParametersData->empty()) {
        SetEventHandler(eventName);
    } else {
        SetEventHandler(eventName, *customerParametersData);
    }
}

void EventHandlerObject::SetEvent(const std::string& eventName) {
    if (IgnoredEvents(eventName))
        engine::Log::Warning("Event has been ignored: " + eventName);
    else
        SetEventHandler(eventName);
}

bool EventHandlerObject::IgnoredEvents(const std::string& eventName) const {
    return std::find(_ignoredEvent.begin(), _ignoredEvent.end(), eventName) != _ignoredEvent.end();
}

void EventHandlerObject::AddIgnoredEvent(const std::string& eventName) {
    _ignoredEvent.push_back(eventName);
}

// Registering a kind again replaces its factory. The constant result lets a namespace-scope
// variable make the call in its initialiser.
bool EventHandlerObject::RegisterKind(const std::string& kind, Factory factory) {
    Kinds()[kind] = std::move(factory);
    return true;
}

std::shared_ptr<EventHandlerObject> EventHandlerObject::Create(const nlohmann::json& entry) {
    std::string kind = entry.value("kind", std::string());
    auto it = Kinds().find(kind);
    if (it == Kinds().end()) throw std::runtime_error("Unknown event handler kind: " + kind);
    auto handler = it->second(entry);
    // The name falls back to the kind when the entry has none.
    handler->name = entry.value("name", kind);
    // The entry's list replaces whatever the factory set; a value that is not an array of strings
    // throws.
    if (entry.contains("_ignoredEvent"))
        handler->_ignoredEvent = entry["_ignoredEvent"].get<std::vector<std::string>>();
    return handler;
}

} // namespace Kovalto
