/*
 * Sends custom events through the engine analytics service and logs the result code of each.
 * Initialize also subscribes to the login event, so that a sign-in sends an event of its own
 * through the same path. The subscription refers to this handler and is undone in the destructor.
 */
#include "src/events/EngineAnalyticsEventHandler.h"

#include "engine/Log.h"
#include "platform/Services.h"
#include "src/events/KovaltoEvents.h"

namespace Kovalto {
namespace {

engine::Routine EndAtOnce() {
    co_return;
}

void Report(const std::string& eventName, platform::AnalyticsResult result) {
    if (result == platform::AnalyticsResult::Ok)
        engine::Log::Info("Success to Send Event " + eventName);
    else
        engine::Log::Error("Error to Send Event " + eventName + ": " + platform::AnalyticsResultName(result));
}

// Returns null after a warning when there is no service; the callers then skip both the send and
// the result log.
std::shared_ptr<platform::IEngineAnalytics> Service(const std::string& eventName) {
    auto service = platform::Services::EngineAnalytics();
    if (!service) engine::Log::Warning("Engine analytics unavailable; not sent: " + eventName);
    return service;
}

const bool registered =
    EventHandlerObject::RegisterKind("EngineAnalyticsEventHandler", [](const nlohmann::json&) {
        return std::make_shared<EngineAnalyticsEventHandler>();
    });

} // namespace

EngineAnalyticsEventHandler::~EngineAnalyticsEventHandler() {
    // The callback captures this, so it must not outlive the handler. An id of 0 means that
    // Initialize never subscribed.
    if (_loginSubscription) KovaltoEvents::OnLoginEvent.Unsubscribe(_loginSubscription);
}

engine::Routine EngineAnalyticsEventHandler::Initialize() {
    engine::Log::Info("Initialize Engine Analytics");
    // Without this check a second Initialize would send the event twice per sign-in and lose the
    // first subscription's id.
    if (!_loginSubscription) {
        // The handler lives in the settings asset, which outlives every sign-in.
        _loginSubscription = KovaltoEvents::OnLoginEvent.Subscribe([this](auto&) {
            // A failure to send is logged here, so that it does not travel into the code that
            // raised the login event.
            try {
                // Calls the handler directly and not through SetEvent, so the ignored list is not
                // consulted for this event.
                SetEventHandler("LoginEvent");
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
            } catch (...) {
                engine::Log::Exception("LoginEvent failed");
            }
        });
    }
    return EndAtOnce();
}

void EngineAnalyticsEventHandler::SetEventHandler(const std::string& eventName) {
    if (auto service = Service(eventName)) Report(eventName, service->CustomEvent(eventName));
}

void EngineAnalyticsEventHandler::SetEventHandler(const std::string& eventName,
                                                  const CustomerParameters& customerParametersData) {
    if (auto service = Service(eventName))
        Report(eventName, service->CustomEvent(eventName, customerParametersData));
}

} // namespace Kovalto
