/*
 * Forwards events to the analytics service, after turning their parameters into the types it
 * takes. The service is looked up again for each event, so one that becomes available later is
 * used from then on; while there is none, the event is dropped with a warning.
 */
#include "src/events/CloudEventHandler.h"

#include "engine/Log.h"
#include "platform/Services.h"

namespace Kovalto {
namespace {

// The co_return makes this a coroutine, which gives Initialize a routine to return although it has
// nothing to wait for.
engine::Routine EndAtOnce() {
    co_return;
}

std::shared_ptr<platform::IAnalyticsService> Service(const std::string& eventName) {
    auto service = platform::Services::Analytics();
    if (!service) engine::Log::Warning("Analytics service unavailable; not sent: " + eventName);
    return service;
}

// The constant exists for its initialiser, which registers the kind before
// EventHandlerObject::Create is asked for it by name.
const bool registered = EventHandlerObject::RegisterKind(
    "CloudEventHandler", [](const nlohmann::json&) { return std::make_shared<CloudEventHandler>(); });

} // namespace

engine::Routine CloudEventHandler::Initialize() {
    return EndAtOnce();
}

void CloudEventHandler::SetEventHandler(const std::string& eventName) {
    if (auto service = Service(eventName)) service->LogEvent(eventName);
}

void CloudEventHandler::SetEventHandler(const std::string& eventName,
                                        const CustomerParameters& customerParametersData) {
    auto parameters = DictionraryToParameter(customerParametersData);
    if (auto service = Service(eventName)) service->LogEvent(eventName, parameters);
}

std::vector<platform::AnalyticsParameter>
CloudEventHandler::DictionraryToParameter(const CustomerParameters& dic) {
    std::vector<platform::AnalyticsParameter> parameters;
    parameters.reserve(dic.size());
    for (auto& [key, value] : dic) {
        // The zero is a placeholder that one of the three branches below replaces.
        platform::AnalyticsParameter p{key, std::int64_t{0}};
        // The last branch relies on CustomerValue having just these three alternatives; with a
        // fourth, std::get would throw for it.
        if (auto* i = std::get_if<int>(&value))
            p.value = static_cast<std::int64_t>(*i);
        else if (auto* f = std::get_if<float>(&value))
            p.value = static_cast<double>(*f);
        else
            p.value = std::get<std::string>(value);
        parameters.push_back(std::move(p));
    }
    return parameters;
}

} // namespace Kovalto
