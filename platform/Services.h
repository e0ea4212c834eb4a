#pragma once
// The process-wide locator of the outside services: the app and tests install implementations,
// the system reads them. Engine::Reset() returns it to none installed.
#include "platform/auth/IAuthService.h"
#include "platform/clouddb/ICloudDatabase.h"

#include <memory>

namespace platform {

class Services {
public:
    static std::shared_ptr<ICloudDatabase> Database();
    static std::shared_ptr<IAuthService> Auth();

    static void SetDatabase(std::shared_ptr<ICloudDatabase> database);
    static void SetAuth(std::shared_ptr<IAuthService> auth);
    static void Install(std::shared_ptr<ICloudDatabase> database, std::shared_ptr<IAuthService> auth);
    static void Clear();
};

} // namespace platform
