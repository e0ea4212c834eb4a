#pragma once
// An analytics event handler configured in the game settings. The start-up sequence initialises
// each in turn; the dispatcher sends game events to them. Kinds register a factory by name, so the
// settings asset can list them.
#include "engine/Routine.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto {

class EventHandlerObject {
public:
    virtual ~EventHandlerObject() = default;
    // A handler that needs no work returns a routine that ends at once.
    virtual engine::Routine Initialize() = 0;
    std::string name;

    using Factory = std::function<std::shared_ptr<EventHandlerObject>(const nlohmann::json&)>;
    static void RegisterKind(const std::string& kind, Factory factory);
    // Builds the handler named by entry["kind"]; throws for an unknown kind.
    static std::shared_ptr<EventHandlerObject> Create(const nlohmann::json& entry);
};

} // namespace Kovalto
