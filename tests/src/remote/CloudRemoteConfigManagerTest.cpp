/*
 * Starts the remote configuration manager together with the CloudInit check and follows which
 * source answers a lookup: nothing yet, the installed defaults, or the fetched remote values. The
 * platform check has to succeed before the defaults are installed, and the fetch comes after that.
 * Two counters in the fixture follow the static events, one for the end of the initialization and
 * one for an activation. Failed fetches, unavailable dependencies, a repeated key and duplicate
 * components each stop or bend that path at a different point.
 */
#include "engine/GameObject.h"
#include "src/remote/CloudInit.h"
#include "src/remote/CloudRemoteConfigManager.h"
#include "tests/support/CloudTest.h"

using Kovalto::CloudInit;
using Kovalto::CloudRemoteConfigManager;
using M = CloudRemoteConfigManager;

namespace {

class CloudRemoteConfigManagerTest : public mirel::test::CloudTest {
protected:
    // The first scene's two components, with a small list of defaults.
    CloudRemoteConfigManager* Boot() {
        auto* manager = engine::GameObject::Create("CloudRemoteConfigManager")->AddComponent<M>();
        // The defaults are filled in after AddComponent and still count, because the manager reads
        // them only once the platform check has answered.
        manager->paramRemoteInts = {{"Limit", 3}};
        manager->paramRemoteStrings = {{"GameCode", "mirel"}};
        manager->paramRemoteBool = {{"CheckInVisibility", true}};
        engine::GameObject::Create("CloudInit")->AddComponent<CloudInit>();
        // The listeners are added before any frame runs, so neither event can fire ahead of them.
        M::CloudRemoteConfigInitializedEvent().AddListener([this] { ++initialized; });
        M::OnRemoteConfigManagerInit().AddListener([this] { ++activated; });
        return manager;
    }
    // The app quits and starts again on the same folders.
    void AppRestart() {
        // The cloud closes before the engine is reset and opens again on the new one. Counters and
        // log start over, so that later checks see only the new run.
        CloseCloud();
        engine::Engine::Reset();
        OpenCloud();
        initialized = activated = 0;
        log.Clear();
    }
    // Runs frames for at most five seconds and tells whether the initialization ended, be it with
    // fetched values or with defaults.
    bool Settled() { return engine::Engine::RunUntil([] { return M::isInitialized(); }, 5); }

    int initialized = 0;
    int activated = 0;
};

TEST_F(CloudRemoteConfigManagerTest, ASuccessfulFetchServesTheRemoteValuesOverTheDefaults) {
    ASSERT_TRUE(cloud().remoteConfig()->SetRemoteValue("GameCode", "jogo-remoto"));
    EXPECT_EQ(M::GetValueString("GameCode"), "") << "before the defaults are installed";
    Boot();
    EXPECT_EQ(M::GetValueString("GameCode"), "") << "before the platform check has answered";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(M::GetValueString("GameCode"), "jogo-remoto");
    EXPECT_TRUE(M::GetValueBool("CheckInVisibility"));
    // Only GameCode has a remote value; the other two keys show that defaults still fill the gaps
    // after a successful fetch.
    EXPECT_EQ(M::GetValueLong("Limit"), 3);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(log.Contains("Remote config ready!"));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time 01/01/2026 09:00:00)."));
}

TEST_F(CloudRemoteConfigManagerTest, AFailedFetchServesTheDefaultsAndStillAnnouncesItsEnd) {
    struct Case {
        platform::FetchFault fault;
        const char* line;
    } cases[] = {
        {platform::FetchFault::Throttled, "Fetch throttled until 01/01/2026 10:00:00"},
        {platform::FetchFault::Error, "Fetch failed for unknown reason"},
        {platform::FetchFault::Pending, "Latest Fetch call still pending."},
    };
    for (auto& c : cases) {
        AppRestart();
        // The remote value differs from the default "mirel", so the string read below shows which
        // source served it.
        ASSERT_TRUE(cloud().remoteConfig()->SetRemoteValue("GameCode", "jogo-remoto"));
        ASSERT_TRUE(cloud().remoteConfig()->FailNextFetch(c.fault));
        Boot();
        ASSERT_TRUE(Settled()) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(M::GetValueString("GameCode"), "mirel") << c.line;
        EXPECT_TRUE(M::GetValueBool("CheckInVisibility")) << c.line << ": the default";
        EXPECT_FALSE(M::GetValueBool("WatchAndEarnVisibility")) << c.line << ": no default, hidden";
        EXPECT_EQ(initialized, 1) << c.line;
        // The end of the initialization is announced after a failure too, but the second event
        // needs fetched values to be activated.
        EXPECT_EQ(activated, 0) << c.line;
    }
    // The staged failure spent itself: the next start gets the remote values.
    AppRestart();
    Boot();
    ASSERT_TRUE(Settled());
    // The remote value is not set again here; it has survived the restart in the cloud's folders.
    EXPECT_EQ(M::GetValueString("GameCode"), "jogo-remoto");
    EXPECT_EQ(activated, 1);
}

TEST_F(CloudRemoteConfigManagerTest, ASecondManagerDestroysItselfAndDoesNotSubscribeAgain) {
    auto* first = Boot();
    auto* second = engine::GameObject::Create("CloudRemoteConfigManager")->AddComponent<M>();
    // The newcomer is about to be destroyed and its raw pointer would dangle; a Ref turns false
    // instead.
    engine::Ref<engine::GameObject> secondObject(second->gameObject());
    // Checked before any frame: the second manager must not have subscribed even for the short
    // time it exists.
    EXPECT_EQ(CloudInit::CloudInitializeEvent().ListenerCount(), 1u);
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(secondObject) << "the newcomer's object is destroyed";
    EXPECT_EQ(M::Instance(), first);
    EXPECT_EQ(initialized, 1);
    // A later copy of the check (the first scene loaded again) stays inert.
    engine::GameObject::Create("CloudInit")->AddComponent<CloudInit>();
    RunFor(1);
    // The count stays at one because the later component does not repeat the check.
    EXPECT_EQ(cloud().cloudPlatform()->checks(), 1);
    EXPECT_EQ(initialized, 1);
}

TEST_F(CloudRemoteConfigManagerTest, UnavailablePlatformDependenciesInstallNothing) {
    cloud().cloudPlatform()->SetDependencyStatus(platform::DependencyStatus::UnavailableMissing);
    Boot();
    // A fixed time is run here since the initialization is expected not to end, which would make
    // Settled use up its limit and fail.
    RunFor(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnavailableMissing"));
    EXPECT_EQ(M::GetValueString("GameCode"), "");
    EXPECT_FALSE(M::GetValueBool("CheckInVisibility"));
    EXPECT_FALSE(M::isInitialized());
    EXPECT_EQ(initialized, 0);
}

TEST_F(CloudRemoteConfigManagerTest, ARepeatedDefaultKeyEndsTheInitializationBeforeAnyFetch) {
    auto* manager = Boot();
    // GameCode now stands in both the integer and the string list. Setting it after Boot works
    // because no frame has run and the defaults are still unread.
    manager->paramRemoteInts = {{"GameCode", 1}};
    RunFor(2);
    EXPECT_TRUE(log.Contains("GameCode"));
    EXPECT_EQ(cloud().remoteConfig()->Info().fetchTimeMs, 0) << "nothing was fetched";
    // Not even the string default is served: the clash stops the installation of the defaults as a
    // whole.
    EXPECT_EQ(M::GetValueString("GameCode"), "");
    EXPECT_FALSE(M::isInitialized());
    EXPECT_EQ(initialized, 0);
}

} // namespace
