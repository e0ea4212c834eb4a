#pragma once
// The cloud platform's native parts: a dependency check (and fix) that must report Available
// before any of its services is used, and the default application instance.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

class ICloudPlatform {
public:
    virtual ~ICloudPlatform() = default;
    // Reports on the main thread, on a later frame.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // The default application instance's name.
    virtual std::string DefaultInstance() = 0;
};

} // namespace platform
