/*
 * Tests the clock taken from a daytime server, the lookup of the public address, and the watcher
 * that reports when the connection comes or goes. The server clock is asked once and from then on
 * advanced by unscaled engine time; when the server cannot be reached, the device clock stands in
 * and a new attempt waits for the back-off to pass. The test server, the device clock and the time
 * zone are all set by the tests, so the expected times are exact.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "src/backend/CheckConnectionInternet.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/PublicIp.h"
#include "src/backend/ServerTime.h"
#include "src/core/OnPreloadAttribute.h"
#include "tests/support/NetTest.h"

#include <chrono>

using namespace Kovalto::Networking;
using engine::DateTime;

namespace {

// Reads the fields as UTC, since sys_days counts calendar days in UTC. 03:22:18 given here is
// 00:22:18 in São Paulo.
std::chrono::system_clock::time_point At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days(year(y) / mo / d) + hours(h) + minutes(mi) + seconds(s);
}

class ServerTimeTest : public mirel::test::NetTest {
protected:
    // A daytime service with its own fixed clock, far from the device's.
    mirel::devserver::DevServerOptions ServerOptions() override {
        mirel::devserver::DevServerOptions options;
        options.clock = [] { return At(2026, 12, 23, 3, 22, 18); };
        return options;
    }
    void SetUp() override {
        NetTest::SetUp();
        // Expected times below are local ones, so the zone is set and not taken from the machine
        // that runs the tests.
        engine::WallClock::SetZone("America/Sao_Paulo");
    }
    // Replaces the whole settings object. The one-second timeout keeps a failed attempt short, and
    // the 30 seconds of back-off are what the retry test has to outwait.
    void PointAt(int port) {
        NetworkSettings s;
        s.timeServerHost = "127.0.0.1";
        s.timeServerPort = port;
        s.timeServerTimeout = 1;
        s.timeServerRetryAfter = 30;
        NetworkSettings::SetInstance(s);
    }
};

TEST_F(ServerTimeTest, ReplyParseTakesSeventeenCharactersFromOffsetSevenAsUtc) {
    // The line break is at offset 0, the five digits at 1 to 5 and a space at 6, so the date
    // starts at 7. "26-12-23 03:22:18" is 8 + 1 + 8 = 17 characters long.
    auto local = ServerTime::ParseDaytime("\n61397 26-12-23 03:22:18 00 0 0 50.0 UTC(NIST) * \n");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->kind(), DateTime::Kind::Local);
    EXPECT_EQ(*local, DateTime(2026, 12, 23, 0, 22, 18)); // São Paulo is UTC-3
    EXPECT_FALSE(ServerTime::ParseDaytime("short"));
    // Long enough and laid out correctly, but month 13 does not exist, so the fields are checked
    // and not only the length.
    EXPECT_FALSE(ServerTime::ParseDaytime("\n61397 26-13-23 03:22:18 00 0 0 50.0 UTC(NIST) * \n"));
}

TEST_F(ServerTimeTest, SyncsOnceFromTheDaytimeServiceThenFollowsUnscaledTime) {
    // The device clock is elsewhere, so the value can only come from the server.
    engine::WallClock::SetNow(engine::SysTime(std::chrono::duration_cast<std::chrono::milliseconds>(
        At(2026, 1, 1, 12, 0, 0).time_since_epoch())));
    PointAt(server->daytimePort());
    // The start-up's preload at order 0 makes the first sync.
    for (auto& e : Kovalto::OnPreloadAttribute::Sorted())
        if (e.declaringType == "Kovalto.Networking.ServerTime" && e.method == "GetDateTimeNow" && e.order == 0)
            (void)e.invoke();
    // True only if the loop found and ran the preload entry, because the test has not asked for
    // the time itself yet.
    EXPECT_TRUE(ServerTime::isInicialized());
    auto first = ServerTime::GetDateTimeNow();
    EXPECT_EQ(first, DateTime(2026, 12, 23, 0, 22, 18));

    double syncedAt = engine::Time::unscaledTime;
    engine::Time::timeScale = 0; // the game is paused; the clock still runs
    // Read every frame, as the on-screen timers do: the readings must not drift.
    int reader = engine::Engine::AddFrameHook([] { (void)ServerTime::GetDateTimeNow(); });
    // Ninety seconds pass with the reader calling on every frame, so a rounding error made per
    // reading would add up and show.
    RunFor(90);
    engine::Engine::RemoveFrameHook(reader);
    auto later = ServerTime::GetDateTimeNow();
    // The tight check compares with the engine's own unscaled time. The one after it makes sure
    // that time really moved by 90 seconds, since two stopped clocks would agree as well.
    EXPECT_NEAR((later - first).TotalSeconds(), engine::Time::unscaledTime - syncedAt, 0.002);
    EXPECT_NEAR((later - first).TotalSeconds(), 90, 0.1);
    size_t asked = 0;
    // A comparison adds 0 or 1, so this counts the daytime requests in the server's log.
    for (auto& line : server->RequestLog()) asked += line.starts_with("DAYTIME");
    EXPECT_EQ(asked, 1u);
}

TEST_F(ServerTimeTest, AClosedPortFallsBackToTheDeviceClockAndRetriesLater) {
    PointAt(ClosedPort());
    // Read before the call, and the failed attempt may take some time, which the tolerance of one
    // second below allows for.
    auto device = DateTime::Now();
    auto got = ServerTime::GetDateTimeNow();
    EXPECT_FALSE(ServerTime::isInicialized());
    EXPECT_NEAR((got - device).TotalSeconds(), 0, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);

    // Within the back-off no new attempt (and no new error); after it, the next call tries again.
    ServerTime::GetDateTimeNow();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    PointAt(server->daytimePort());
    // One second beyond the 30 of back-off. The address was already changed to the working server,
    // so only the wait keeps the next call from syncing.
    RunFor(31);
    EXPECT_EQ(ServerTime::GetDateTimeNow(), DateTime(2026, 12, 23, 0, 22, 18));
    EXPECT_TRUE(ServerTime::isInicialized());
}

TEST_F(ServerTimeTest, PublicIpIsTheServiceAnswerInNormalForm) {
    NetworkSettings s;
    // GetPublicIp hands back the answer itself and not through a callback, so the hanging address
    // holds up the test for as long as this timeout lets it.
    s.publicIpTimeout = 0.3;
    NetworkSettings::SetInstance(s);
    EXPECT_EQ(PublicIp::GetPublicIp(Url("/ip")), "127.0.0.1");
    server->SetReply("/v6", {200, " 2001:DB8:0:0::1\n", "text/plain"});
    // Normal form means trimmed, in lower case and with the run of zero groups shortened to "::".
    EXPECT_EQ(PublicIp::GetPublicIp(Url("/v6")), "2001:db8::1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    server->SetReply("/junk", {200, "<html>", "text/html"});
    for (auto url : {Url("/junk"), Url("/missing"), Url("/test/hang")}) {
        // The log is emptied on each pass, so the count of one belongs to this address alone.
        log.Clear();
        EXPECT_EQ(PublicIp::GetPublicIp(url), "") << url;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << url;
    }
}

class ConnectivityTest : public mirel::test::EngineTest {};

TEST_F(ConnectivityTest, RaisesOnTheFirstCheckAndOnChangesOnly) {
    std::vector<bool> events;
    // The listener is added before the watcher exists, so the first event cannot be missed.
    CheckConnectionInternet::checkConnectionEvent().AddListener([&](bool c) { events.push_back(c); });
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    auto* go = engine::GameObject::Create("Connection");
    go->AddComponent<CheckConnectionInternet>();
    // 2.9 seconds fall short of the first check and 0.2 more go past it, which places it at about
    // three seconds.
    RunFor(2.9);
    EXPECT_TRUE(events.empty());
    RunFor(0.2);
    EXPECT_EQ(events, std::vector<bool>{true});
    EXPECT_TRUE(CheckConnectionInternet::isConnection());
    RunFor(6); // same state: nothing
    EXPECT_EQ(events.size(), 1u);
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    // Each wait of three seconds holds one check, so both changes are seen one after the other and
    // neither is skipped.
    RunFor(3);
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    RunFor(3);
    EXPECT_EQ(events, (std::vector<bool>{true, false, true}));

    // A second watcher removes itself; the first keeps the process-wide state.
    auto* second = engine::GameObject::Create("Connection2");
    // The reference turns empty when its object is destroyed, so it can be tested where the raw
    // pointer could not.
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<CheckConnectionInternet>();
    Frames(1);
    EXPECT_FALSE(secondRef);
    // The second watcher's removal must not clear the shared instance, which still belongs to the
    // first.
    EXPECT_NE(CheckConnectionInternet::Instance(), nullptr);
}

} // namespace
