/*
 * Reports a preset dependency status through the main-thread queue and turns status values into
 * names.
 */
#include "platform/remoteconfig/EmbeddedCloudPlatform.h"

#include "engine/MainThread.h"

namespace platform {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

void EmbeddedCloudPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++_checks;
    std::weak_ptr<EmbeddedCloudPlatform> weak = weak_from_this();
    // The status is captured now, so a later SetDependencyStatus() affects only later checks. If
    // the object is gone by then, done is not called.
    engine::MainThread::Post([weak, status = _status, done = std::move(done)] {
        if (weak.lock() && done) done(status);
    });
}

} // namespace platform
