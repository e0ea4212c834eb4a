#pragma once
// Fixture for tests that run on the embedded cloud database and sign-in service: a server folder
// and a device folder under the test's temp folder, the services opened on them and installed in
// platform::Services, and helpers that run frames until an operation reports.
#include "platform/EmbeddedServices.h"
#include "platform/Services.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirel::test {

class CloudTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fast settings for tests: durability to the OS only, few hash iterations, hashing in the frame.
    virtual platform::EmbeddedOptions CloudOptions() const;
    // Closes the services (as a quit would) and opens them again on the same folders.
    void Restart();
    void CloseCloud();
    void OpenCloud();

    platform::EmbeddedServices& cloud() { return *services; }
    // The database the helpers use: the embedded device's, unless a test puts another in `database`.
    std::shared_ptr<platform::ICloudDatabase> db() const {
        return database ? database : services->database();
    }
    std::shared_ptr<platform::IAuthService> auth() const { return services->auth(); }

    // Run frames until the operation reports (fails the test after `timeout` seconds of virtual time).
    platform::DataResult GetNow(const std::string& path, platform::ICloudDatabase* on = nullptr);
    platform::WriteResult SetNow(const std::string& path, const nlohmann::json& value,
                                 platform::ICloudDatabase* on = nullptr);
    platform::WriteResult UpdateNow(const std::string& base,
                                    const std::map<std::string, nlohmann::json>& values,
                                    platform::ICloudDatabase* on = nullptr);
    platform::AuthResult AuthNow(const std::function<void(platform::AuthCallback)>& start);

    std::string serverDir;
    std::string deviceDir;
    std::shared_ptr<platform::EmbeddedServices> services;
    std::shared_ptr<platform::ICloudDatabase> database;
    double timeout = 30;
};

} // namespace mirel::test
