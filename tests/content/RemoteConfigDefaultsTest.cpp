#include "engine/Resources.h"
#include "src/backend/URL.h"
#include "src/backend/URLSettings.h"
#include "src/remote/ParamRemote.h"
#include "tests/support/EngineTest.h"

#include <set>

namespace {

using RemoteConfigDefaultsTest = mirel::test::EngineTest;

TEST_F(RemoteConfigDefaultsTest, NoKeyOccursTwiceAcrossTheThreeLists) {
    auto j = engine::Resources::LoadJson(Kovalto::RemoteConfigDefaults::kPath);
    ASSERT_TRUE(j);
    auto defaults = Kovalto::RemoteConfigDefaults::FromJson(*j);
    auto keys = defaults.Keys();
    std::set<std::string> seen;
    // insert gives false in .second for a key already in the set, so a repeat is reported by name
    // and the loop goes on.
    for (auto& key : keys) EXPECT_TRUE(seen.insert(key).second) << "repeated key " << key;
    // Every parameter the client reads has a default.
    for (const char* key : {"GameCode", "GetCheckInURL", "SetCheckInURL", "GetBalanceCheckIn", "WithdrawCheckIn",
                            "CreateCheckInOrWatchAndEarnUser", "GetWatchAndEarn", "SetWatchAndEarnSeen",
                            "RescueWatchAndEarn", "GetBalanceWatchAndEarn", "WithdrawWatchAndEarn", "BeeleadsUrl",
                            "RegisterUrl", "CheckInVisibility", "WatchAndEarnVisibility", "MustUseNewRegister"})
        EXPECT_EQ(seen.count(key), 1u) << key;
}

// The shipped addresses name the production hosts, so a hosted session never asks this machine;
// with the stand-in every one of them reaches it.
TEST_F(RemoteConfigDefaultsTest, AddressesGoToProductionHostsOrAllToTheStandIn) {
    using Kovalto::Networking::URL;
    using Kovalto::Networking::URLSettings;
    auto defaults = Kovalto::RemoteConfigDefaults::FromJson(*engine::Resources::LoadJson(Kovalto::RemoteConfigDefaults::kPath));
    int addresses = 0;
    for (auto& p : defaults.paramRemoteStrings) {
        if (p.key == "GameCode") continue;
        ++addresses;
        EXPECT_TRUE(URL::ApplyPrefixes(p.value).starts_with("https://")) << p.key << ": " << URL::ApplyPrefixes(p.value);
    }
    // A lower bound, so that an empty or shortened list cannot pass merely because the loop had
    // nothing to check.
    EXPECT_GE(addresses, 12);
    URLSettings::Instance().UseStandIn("http://127.0.0.1:4242");
    // The slash after the port pins the whole port: an address on port 42420 would not match.
    for (auto& p : defaults.paramRemoteStrings)
        if (p.key != "GameCode")
            EXPECT_TRUE(URL::ApplyPrefixes(p.value).starts_with("http://127.0.0.1:4242/")) << p.key;
}

} // namespace
