/*
 * Runs the cloud platform's dependency check and, if it reports Available, asks for the default
 * instance and then raises CloudInitializeEvent. With no platform or any other status it logs an
 * error and the event stays silent, so whatever waits for it does not start.
 */
#include "src/remote/CloudInit.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "platform/Services.h"

namespace Kovalto {

namespace {
engine::ResetStatic<bool> initialized;
}

engine::Event<>& CloudInit::CloudInitializeEvent() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

bool CloudInit::isInitialized() {
    return initialized.Get();
}

void CloudInit::Start() {
    if (initialized.Get()) return;
    auto cloud = platform::Services::CloudPlatform();
    // Set before the platform is tested, so a failed start is not repeated by a later component.
    initialized.Get() = true;
    if (!cloud) {
        engine::Log::Error("Could not resolve all platform dependencies: no cloud platform is installed");
        return;
    }
    cloud->CheckAndFixDependenciesAsync([](platform::DependencyStatus status) {
        if (status != platform::DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all platform dependencies: " +
                               std::string(platform::DependencyStatusName(status)));
            return;
        }
        // Comes before the event, so the default instance has been requested by the time listeners
        // run. The callback captures nothing and does not depend on this component still existing.
        if (auto c = platform::Services::CloudPlatform()) (void)c->DefaultInstance();
        if (CloudInitializeEvent().HasListeners()) CloudInitializeEvent().Invoke();
    });
}

} // namespace Kovalto
