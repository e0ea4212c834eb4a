#pragma once
// An analytics back end's handler, configured in the game settings' "eventsHandler" list. The
// start-up sequence initialises each in turn; the dispatcher hands it every event, which it drops
// when the name is on its ignore list. Kinds register a factory by name, so the settings asset can
// list them: {"kind": "CloudEventHandler", "name": "...", "_ignoredEvent": ["loginUser"]}.
#include "engine/Routine.h"
#include "src/events/IEventHandler.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto {

class EventHandlerObject : public IEventHandler {
public:
    void SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) override;
    void SetEvent(const std::string& eventName, const CustomerParameters* customerParametersData) override;
    void SetEvent(const std::string& eventName) override;
    // A handler that needs no work returns a routine that ends at once.
    virtual engine::Routine Initialize() = 0;
    virtual void SetEventHandler(const std::string& eventName) = 0;
    virtual void SetEventHandler(const std::string& eventName,
                                 const CustomerParameters& customerParametersData) = 0;

    bool IgnoredEvents(const std::string& eventName) const;
    void AddIgnoredEvent(const std::string& eventName);

    std::string name;
    std::vector<std::string> _ignoredEvent;

    using Factory = std::function<std::shared_ptr<EventHandlerObject>(const nlohmann::json&)>;
    static bool RegisterKind(const std::string& kind, Factory factory);
    // Builds the handler named by entry["kind"]; throws for an unknown kind.
    static std::shared_ptr<EventHandlerObject> Create(const nlohmann::json& entry);
};

} // namespace Kovalto
