/*
 * Builds event handlers from settings entries through a table of factories keyed by kind, which
 * must be registered before Create meets that kind.
 */
#include "src/core/EventHandlerObject.h"

#include <map>
#include <stdexcept>

namespace Kovalto {
namespace {
// A function-local static is built on first use, so kinds can be registered during static
// initialisation of other source files. Registering a kind twice keeps the later factory.
std::map<std::string, EventHandlerObject::Factory>& Kinds() {
    static std::map<std::string, EventHandlerObject::Factory> kinds;
    return kinds;
}
} // namespace

void EventHandlerObject::RegisterKind(const std::string& kind, Factory factory) { Kinds()[kind] = std::move(factory); }

std::shared_ptr<EventHandlerObject> EventHandlerObject::Create(const nlohmann::json& entry) {
    std::string kind = entry.value("kind", std::string());
    auto it = Kinds().find(kind);
    if (it == Kinds().end()) throw std::runtime_error("Unknown event handler kind: " + kind);
    auto handler = it->second(entry);
    // Without a "name", the handler is called after its kind.
    handler->name = entry.value("name", kind);
    return handler;
}

} // namespace Kovalto
