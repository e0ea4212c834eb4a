#pragma once
// Backend calls against a loopback server: the URL table's test variants with "$DEV$" pointing at
// it, the shipped remote defaults installed in an embedded remote-configuration service, this
// device's id fixed and the device culture pt-BR.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/text/Culture.h"
#include "platform/Services.h"
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/URLSettings.h"
#include "src/remote/ParamRemote.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackBackend.h"

#include <map>
#include <memory>

namespace mirel::test {

class BackendFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        backend = std::make_unique<LoopbackBackend>();
        engine::WebRequest::SetPollWaitMs(5);
        engine::Application::deviceUniqueIdentifier = "device-1";
        engine::Culture::SetCurrent(engine::Culture::PtBR());
        Kovalto::Networking::NetworkSettings fast;
        fast.connectTimeout = 2;
        fast.totalTimeout = 4;
        Kovalto::Networking::NetworkSettings::SetInstance(fast);
        PointDevAt(backend->BaseUrl());
        remote = InstallRemote(ShippedDefaults());
    }
    void TearDown() override {
        EngineTest::TearDown();
        backend.reset();
    }

    // The URL table's test variants and the remote defaults' hosts at `base`.
    static void PointDevAt(const std::string& base) {
        Kovalto::Networking::URLSettings::Instance().UseStandIn(base);
    }

    static std::map<std::string, nlohmann::json> ShippedDefaults() {
        auto d = Kovalto::RemoteConfigDefaults::FromJson(*engine::Resources::LoadJson(Kovalto::RemoteConfigDefaults::kPath));
        std::map<std::string, nlohmann::json> map;
        for (auto& p : d.paramRemoteInts) map[p.key] = p.value;
        for (auto& p : d.paramRemoteStrings) map[p.key] = p.value;
        for (auto& p : d.paramRemoteBool) map[p.key] = p.value;
        return map;
    }

    std::shared_ptr<platform::EmbeddedRemoteConfig> InstallRemote(std::map<std::string, nlohmann::json> defaults) {
        auto rc = std::make_shared<platform::EmbeddedRemoteConfig>(TempDir("remote"));
        rc->SetDefaultsAsync(std::move(defaults), nullptr);
        platform::Services::SetRemoteConfig(rc);
        return rc;
    }

    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        return engine::Engine::RunUntil(done, seconds);
    }

    std::unique_ptr<LoopbackBackend> backend;
    std::shared_ptr<platform::EmbeddedRemoteConfig> remote;
};

} // namespace mirel::test
