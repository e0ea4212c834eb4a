/*
 * Brings up an embedded cloud on two per-test folders and turns its callback-based calls into
 * blocking ones. SetUp resets the engine first, then creates the folders and opens the services on
 * them. Each ...Now helper starts one operation, runs engine frames until the callback has stored
 * a result, and returns that result. Restart closes and reopens on the same folders, so data kept
 * there carries over.
 */
#include "tests/support/CloudTest.h"

namespace mirel::test {

void CloudTest::SetUp() {
    EngineTest::SetUp();
    serverDir = TempDir("server");
    deviceDir = TempDir("device");
    OpenCloud();
}

void CloudTest::TearDown() {
    // Lets go of a client the test put here while the services are still open; CloseCloud does not
    // touch this field.
    database.reset();
    CloseCloud();
    EngineTest::TearDown();
}

platform::EmbeddedOptions CloudTest::CloudOptions() const {
    platform::EmbeddedOptions o;
    o.durability = platform::Durability::Flush;
    o.passwordHashIterations = 1000;
    o.hashing = platform::PasswordHashing::Inline;
    return o;
}

void CloudTest::OpenCloud() {
    auto opened = platform::EmbeddedServices::Open(serverDir, deviceDir, CloudOptions());
    // A failed open fails the test but returns only from OpenCloud, so `services` keeps its
    // earlier value, which is null in SetUp.
    ASSERT_TRUE(opened) << opened.error;
    services = opened.services;
    services->Install();
}

void CloudTest::CloseCloud() {
    platform::Services::Clear();
    // Null after a failed open or an earlier CloseCloud, so a second call does nothing here.
    if (services) services->Close();
    services.reset();
}

void CloudTest::Restart() {
    CloseCloud();
    OpenCloud();
}

platform::DataResult CloudTest::GetNow(const std::string& path, platform::ICloudDatabase* on) {
    // The callback shares ownership of the slot, so an answer that comes after the timeout still
    // writes to live memory.
    auto got = std::make_shared<std::optional<platform::DataResult>>();
    (on ? on : db().get())->GetValue(path, [got](const platform::DataResult& r) { *got = r; });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return got->has_value(); }, timeout))
        << "no answer for " << path;
    // After a timeout the caller gets a default-constructed result, with the failure already
    // recorded.
    return got->value_or(platform::DataResult{});
}

platform::WriteResult CloudTest::SetNow(const std::string& path, const nlohmann::json& value,
                                        platform::ICloudDatabase* on) {
    auto got = std::make_shared<std::optional<platform::WriteResult>>();
    (on ? on : db().get())->SetValue(path, value, [got](const platform::WriteResult& r) { *got = r; });
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return got->has_value(); }, timeout))
        << "no answer for " << path;
    return got->value_or(platform::WriteResult{});
}

platform::WriteResult CloudTest::UpdateNow(const std::string& base,
                                           const std::map<std::string, nlohmann::json>& values,
                                           platform::ICloudDatabase* on) {
    auto got = std::make_shared<std::optional<platform::WriteResult>>();
    (on ? on : db().get())->UpdateChildren(base, values, [got](const platform::WriteResult& r) { *got = r; });
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return got->has_value(); }, timeout))
        << "no answer for " << base;
    return got->value_or(platform::WriteResult{});
}

platform::AuthResult CloudTest::AuthNow(const std::function<void(platform::AuthCallback)>& start) {
    auto got = std::make_shared<std::optional<platform::AuthResult>>();
    start([got](const platform::AuthResult& r) { *got = r; });
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return got->has_value(); }, timeout)) << "no sign-in answer";
    return got->value_or(platform::AuthResult{});
}

} // namespace mirel::test
