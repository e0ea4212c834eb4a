/*
 * Gives a test a running embedded server and a signed-in client on a simulated phone. SetUp makes
 * the two folders and opens the services over them; a derived test then calls Connect, which runs
 * the app's own preload, and LoginAnonymous, which creates the player. Time moves only while the
 * engine is run, so the helpers pump it until a callback or a server value arrives. ServerReaches
 * looks at the server's tree and not at the client's copy. After Restart, Connect must be called
 * again before the database is used.
 */
#pragma once
// Scenario fixture: the embedded database and sign-in service in temp folders, installed as the
// app's services, in virtual time. A restart closes everything and opens the same folders again.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "platform/EmbeddedServices.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/PublicAddress.h"
#include "src/database/ReportClock.h"
#include "src/database/User.h"
#include "tests/support/EngineTest.h"

#include <iostream>
#include <memory>
#include <optional>

namespace mirel::test {

class CloudFixture : public EngineTest {
protected:
    static constexpr int64_t kNow = 1767317400000; // 2026-01-02 01:30 UTC, 2026-01-01 on the phone

    void SetUp() override {
        EngineTest::SetUp();
        _serverDir = TempDir("server");
        _deviceDir = TempDir("device");
        Open();
    }
    void TearDown() override {
        if (HasFailure())
            for (auto& e : log.Entries())
                std::cerr << "  log: " << e.message << "\n";
        // Stays null when Open failed its assertion, because that assertion leaves only Open and
        // not SetUp.
        if (services) services->Close();
        services.reset();
        EngineTest::TearDown();
    }

    void Open() {
        // Set on each open, so a restarted app sees the same phone, address and clock.
        engine::Application::deviceUniqueIdentifier = "phone-A";
        Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        Kovalto::DataBase::ReportClock::SetNowUtc([] { return kNow; });
        platform::EmbeddedOptions options;
        options.durability = platform::Durability::Flush;
        options.passwordHashIterations = 1000;
        options.serverClock = [] { return kNow; };
        auto opened = platform::EmbeddedServices::Open(_serverDir, _deviceDir, options);
        ASSERT_TRUE(opened) << opened.error;
        services = opened.services;
        services->Install();
    }
    // The app starting again on the same phone.
    void Restart() {
        // The services let go of both folders before Open takes them again; the folder names stay
        // in the fixture, so the data survives.
        services->Close();
        services.reset();
        engine::Engine::Reset();
        Open();
    }

    // The start-up's database preload, to its end.
    void Connect() {
        auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
            Kovalto::DataBase::DB_Controller::Inicialize());
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, 30));
        ASSERT_TRUE(schema()->IsConnection());
    }
    std::shared_ptr<Kovalto::DataBase::CloudDB> schema() const {
        return std::dynamic_pointer_cast<Kovalto::DataBase::CloudDB>(
            Kovalto::DataBase::DB_Controller::dbSchema);
    }

    Kovalto::DataBase::ServerResult<std::shared_ptr<Kovalto::DataBase::User>> LoginAnonymous() {
        std::optional<Kovalto::DataBase::ServerResult<std::shared_ptr<Kovalto::DataBase::User>>> out;
        schema()->LoginAnonymous([&](const auto& r) { out = r; });
        // EXPECT, since ASSERT cannot be used in a function that returns a value; after 30 virtual
        // seconds without an answer a default result is returned.
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, 30));
        return out.value_or(Kovalto::DataBase::ServerResult<std::shared_ptr<Kovalto::DataBase::User>>());
    }
    // Until the server's tree holds `expected` at path.
    bool ServerReaches(const std::string& path, const nlohmann::json& expected, double timeout = 10) {
        return engine::Engine::RunUntil([&] { return services->ServerGet(path) == expected; }, timeout);
    }
    std::string Uid() const {
        return Kovalto::DataBase::Player::current ? Kovalto::DataBase::Player::current->id : "";
    }

    std::shared_ptr<platform::EmbeddedServices> services;

private:
    std::string _serverDir, _deviceDir;
};

} // namespace mirel::test
