#pragma once
// The embedded cloud platform: its dependency check reports the status set for it (Available
// unless a test or the console says otherwise).
#include "platform/remoteconfig/ICloudPlatform.h"

#include <memory>

namespace platform {

class EmbeddedCloudPlatform : public ICloudPlatform, public std::enable_shared_from_this<EmbeddedCloudPlatform> {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    std::string DefaultInstance() override { return "[DEFAULT]"; }

    void SetDependencyStatus(DependencyStatus status) { _status = status; }
    int checks() const { return _checks; }

private:
    DependencyStatus _status = DependencyStatus::Available;
    int _checks = 0;
};

} // namespace platform
