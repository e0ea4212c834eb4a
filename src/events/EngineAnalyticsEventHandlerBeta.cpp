/*
 * Starts the engine's analytics services at start-up and again at sign-in, and records events
 * through them. Initialize subscribes the login operation before it returns the start-up routine,
 * so the subscription does not depend on how that routine ends. Without a service, events are
 * dropped silently.
 */
#include "src/events/EngineAnalyticsEventHandlerBeta.h"

#include "engine/Log.h"
#include "platform/Services.h"
#include "src/database/Client_Model.h"

namespace Kovalto {
namespace {

std::shared_ptr<platform::IEngineAnalyticsNext> Service() {
    return platform::Services::EngineAnalyticsNext();
}

engine::Routine InitializeServices() {
    auto service = Service();
    if (!service) {
        engine::Log::Warning("Engine analytics services unavailable");
        co_return;
    }
    // Started without a user id, since nobody need be signed in yet; the login operation supplies
    // it later. The consent check waits until this start has finished.
    auto started = service->StartServices({});
    co_await started;
    auto query = service->CheckForRequiredConsents();
    // The query is held in a local because its consents are read after its task has completed.
    co_await query->task;
    for (auto& consent : query->consents)
        engine::Log::Warning("Analytics permission required: " + consent);
}

const bool registered =
    EventHandlerObject::RegisterKind("EngineAnalyticsEventHandlerBeta", [](const nlohmann::json&) {
        return std::make_shared<EngineAnalyticsEventHandlerBeta>();
    });

} // namespace

// Holds no reference to the handler that subscribed it, so it does not depend on that handler's
// lifetime.
engine::Routine EngineAnalyticsLoginOperation::ObserverOperation() {
    auto service = Service();
    if (!service) co_return;
    platform::ServicesOptions options;
    // With no current client the services are still started, just without a user id.
    if (DataBase::Client_Model::current) options.analyticsUserId = DataBase::Client_Model::current->id;
    auto started = service->StartServices(options);
    co_await started;
}

engine::Routine EngineAnalyticsEventHandlerBeta::Initialize() {
    engine::Log::Info("Initialize Engine Analytics Beta");
    // The stored operation doubles as the mark that the subscription was made, so a repeated
    // Initialize only starts the services again.
    if (!_loginOperation) {
        _loginOperation = std::make_shared<EngineAnalyticsLoginOperation>();
        DataBase::UserLoginExtension::Subscribe(_loginOperation, 5);
    }
    return InitializeServices();
}

void EngineAnalyticsEventHandlerBeta::SetEventHandler(const std::string& eventName) {
    if (auto service = Service()) service->RecordEvent(eventName, {});
}

void EngineAnalyticsEventHandlerBeta::SetEventHandler(const std::string& eventName,
                                                      const CustomerParameters& customerParametersData) {
    if (auto service = Service()) service->RecordEvent(eventName, customerParametersData);
}

} // namespace Kovalto
