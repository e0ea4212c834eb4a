#include "engine/Resources.h"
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
    for (auto& key : keys) EXPECT_TRUE(seen.insert(key).second) << "repeated key " << key;
    // Every parameter the client reads has a default.
    for (const char* key : {"GameCode", "GetCheckInURL", "SetCheckInURL", "GetBalanceCheckIn", "WithdrawCheckIn",
                            "CreateCheckInOrWatchAndEarnUser", "GetWatchAndEarn", "SetWatchAndEarnSeen",
                            "RescueWatchAndEarn", "GetBalanceWatchAndEarn", "WithdrawWatchAndEarn", "BeeleadsUrl",
                            "RegisterUrl", "CheckInVisibility", "WatchAndEarnVisibility", "MustUseNewRegister"})
        EXPECT_EQ(seen.count(key), 1u) << key;
}

} // namespace
