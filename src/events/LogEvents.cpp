/*
 * Writes analytics events to the log as one line of text. The payload overload fetches the
 * parameter map and passes it to the map overload, which falls back to the name-only form when the
 * map is null or empty.
 */
#include "src/events/LogEvents.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/text/Format.h"
#include "src/events/KovaltoEventsHandler.h"

#include <memory>

namespace Kovalto {
namespace {

void LogColored(const std::string& text) {
    engine::Log::Info(engine::Format(LogEvents::colorMessage, text).value_or(text));
}

} // namespace

void LogEvents::Initialize() {
    static engine::ResetStatic<bool> added;
    if (added.Get()) return;
    added.Get() = true;
    KovaltoEventsHandler::AddEventListener(std::make_shared<LogEvents>());
}

void LogEvents::SetEvent(const std::string& eventName, ICustomerParameters* customerParameters) {
    // The conditional has pointer-to-map type in both cases, so a null payload also picks the map
    // overload instead of calling this one again.
    SetEvent(eventName, customerParameters ? &customerParameters->GetCustomerParameters() : nullptr);
}

void LogEvents::SetEvent(const std::string& eventName, const CustomerParameters* customerParametersData) {
    if (!customerParametersData || customerParametersData->empty()) {
        SetEvent(eventName);
        return;
    }
    std::string text;
    for (auto& [key, value] : *customerParametersData) {
        // Numbers print as the current culture writes them, as string concatenation did.
        std::string valueText =
            std::visit([](auto& v) { return engine::Format("{0}", v).value_or(""); }, value);
        // A levelId of "12" adds [Key:levelId Value:12], and the comma after the last pair stays.
        text += "[Key:" + key + " Value:" + valueText + "],";
    }
    LogColored("Event name:" + eventName + " Parameters:" + text);
}

void LogEvents::SetEvent(const std::string& eventName) {
    LogColored("Event name:" + eventName);
}

} // namespace Kovalto
