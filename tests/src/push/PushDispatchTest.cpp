// Delivery of push payloads to the reaction objects: held back while the start-up scene shows,
// in list order, one subscription per manager; the token and permission steps of the manager.
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "platform/permission/EmbeddedPermissions.h"
#include "platform/push/EmbeddedPushMessaging.h"
#include "src/core/GameSettings.h"
#include "src/push/MirelNotificationManager.h"
#include "src/push/PushNotificationEventManager.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

using Kovalto::Notification::MirelNotificationManager;
using Kovalto::Notification::PushData;
using Kovalto::Notification::PushNotificationEventManager;
using Kovalto::Notification::PushNotificationEventObject;

namespace {

// What each recording reaction object saw, in arrival order: "<name>:<value of key>@<time>".
std::vector<std::string>& Seen() {
    // The list is static and outlives a single test, so SetUp clears it before each one.
    static std::vector<std::string> seen;
    return seen;
}

// Writes each payload it receives to Seen, so a test can read who was called, in which order and
// when.
class RecordingReaction : public PushNotificationEventObject {
public:
    explicit RecordingReaction(std::string name) : name(std::move(name)) {}
    void PushNotificationDataEventReceived(const PushData& data) override {
        // A payload without "key" is still recorded, with an empty value. The time is kept in
        // tenths of a second, rounded to the nearest: 3.26 s gives 32.6 + 0.5 = 33.1, cut to 33.
        auto it = data.find("key");
        Seen().push_back(name + ":" + (it == data.end() ? "" : it->second) + "@" +
                         std::to_string(static_cast<int>(engine::Time::time * 10 + 0.5)));
    }
    void SimulateNotification() override {}
    std::string name;
};

// Registration happens while the program's static objects are set up, before SetUp stores settings
// that name this kind. An entry without a name yields a reaction with an empty one.
const bool registered = PushNotificationEventObject::RegisterKind(
    "RecordingReaction", [](const nlohmann::json& j) { return std::make_shared<RecordingReaction>(j.value("name", "")); });

// The position of the first entry holding `text`, or -1.
int IndexOf(const engine::LogCapture& log, const std::string& text) {
    const auto& entries = log.Entries();
    // Scans from the oldest entry, so when a text was logged twice the earlier position counts.
    // Tests compare two positions to prove which line came first.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].message.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

class PushDispatchTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Seen().clear();
        Kovalto::GameSettings settings;
        // The middle entry names a kind that is not registered here, so three entries must lead to
        // two deliveries, and the entry after the bad one must still be reached.
        settings.pushNotificationEventObjects = {{{"kind", "RecordingReaction"}, {"name", "first"}},
                                                 {{"kind", "NoSuchKind"}},
                                                 {{"kind", "RecordingReaction"}, {"name", "second"}}};
        Kovalto::GameSettings::SetInstance(settings);
        device = TempDir("device");
        // Both services work on the same device folder. The fixture keeps its own pointers so that
        // a test drives the very instances the manager finds through Services.
        push = std::make_shared<platform::EmbeddedPushMessaging>(device);
        permissions = std::make_shared<platform::EmbeddedPermissions>(device);
        platform::Services::SetPush(push);
        platform::Services::SetPermissions(permissions);
        // LoadScene takes positions in this list: 0 is the start-up scene and 1 the one after it.
        // The loaders are empty, so each test creates its manager itself.
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"main", [] {}}});
    }
    void TearDown() override {
        // Services holds these instances globally; unsetting them keeps them from being found
        // after this test.
        platform::Services::SetPush(nullptr);
        platform::Services::SetPermissions(nullptr);
        EngineTest::TearDown();
    }
    MirelNotificationManager* CreateManager() {
        auto* go = engine::GameObject::Create("MirelNotificationManager");
        return go->AddComponent<MirelNotificationManager>();
    }

    std::string device;
    std::shared_ptr<platform::EmbeddedPushMessaging> push;
    std::shared_ptr<platform::EmbeddedPermissions> permissions;
};

TEST_F(PushDispatchTest, APayloadDuringTheStartSceneArrivesTwoSecondsAfterTheNextSceneIsActive) {
    engine::SceneManager::LoadScene(0);
    Frames(1);
    CreateManager();
    Frames(1);
    PushNotificationEventManager::PushNotificationEventReceived({{"key", "early"}});
    // Three seconds is longer than the two-second delay, so a delay counted from the payload's
    // arrival would already have delivered it here.
    RunFor(3);
    EXPECT_TRUE(Seen().empty()); // still on the start-up scene
    double activeAt = 0;
    // The listener has to be in place before LoadScene(1), or the moment of the change would be
    // missed. It writes to a local variable of this test.
    engine::SceneManager::AddActiveSceneChanged([&](engine::Scene*, engine::Scene*) { activeAt = engine::Time::time; });
    engine::SceneManager::LoadScene(1);
    RunFor(1.9);
    EXPECT_TRUE(Seen().empty());
    // 1.9 s and 0.3 s bracket the delivery: nothing may arrive before 1.9 s, and everything must
    // be there by 2.2 s.
    RunFor(0.3);
    ASSERT_EQ(Seen().size(), 2u);
    // Both configured objects, the first listed first; the unknown kind is skipped.
    EXPECT_EQ(Seen()[0].substr(0, 12), "first:early@");
    EXPECT_EQ(Seen()[1].substr(0, 13), "second:early@");
    // "first:early@" is 12 characters long, so the rest is the time in tenths: "51" becomes 5.1 s.
    // The tolerance of 0.1 covers that rounding and the length of a frame.
    double deliveredAt = std::stoi(Seen()[0].substr(12)) / 10.0;
    EXPECT_NEAR(deliveredAt - activeAt, 2.0, 0.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unknown push reaction kind in the game settings: \"NoSuchKind\""));
}

TEST_F(PushDispatchTest, APayloadInALaterSceneArrivesInTheSameFrame) {
    engine::SceneManager::LoadScene(1);
    Frames(1);
    CreateManager();
    Frames(1);
    PushNotificationEventManager::PushNotificationEventReceived({{"key", "now"}});
    ASSERT_EQ(Seen().size(), 2u); // before any further frame
    // rfind with position 0 tests for a prefix, which leaves the time at the end of the entry out
    // of the comparison.
    EXPECT_EQ(Seen()[0].rfind("first:now@", 0), 0u);
}

TEST_F(PushDispatchTest, AMessageFromThePushServiceReachesTheReactionsOnce) {
    engine::SceneManager::LoadScene(1);
    Frames(1);
    CreateManager();
    Frames(1);
    // A second manager (its scene loaded again) destroys itself and subscribes nothing.
    CreateManager();
    // The newcomer's destruction takes effect over these frames, after which one manager must
    // remain.
    Frames(2);
    EXPECT_EQ(engine::FindObjectsOfType<MirelNotificationManager>().size(), 1u);
    // This goes through the push service and not through the static event call, so it depends on
    // the manager's subscription. A second subscription would give four entries instead of two.
    push->Deliver({{"key", "served"}});
    Frames(2);
    ASSERT_EQ(Seen().size(), 2u);
    EXPECT_EQ(Seen()[0].rfind("first:served@", 0), 0u);
    EXPECT_EQ(Seen()[1].rfind("second:served@", 0), 0u);
}

TEST_F(PushDispatchTest, WithThePermissionGrantedNoPromptShowsAndTheTokenIsLoggedFirst) {
    engine::SceneManager::LoadScene(1);
    Frames(1);
    // Granted on an earlier run.
    permissions->RequestUserPermission(platform::IPermissions::kPostNotifications, {});
    ASSERT_TRUE(permissions->Answer(platform::PermissionAnswer::Allow));
    Frames(2);
    // The request above belongs to the earlier run; clearing the log makes the check for
    // "Permission prompt:" below cover this manager alone.
    log.Clear();
    CreateManager();
    Frames(3);
    auto token = IndexOf(log, "GET TOKEN ASYNC ");
    auto granted = IndexOf(log, "Permission granted!!!");
    // Both positions must be found before they are compared, since a missing token line would give
    // -1 and pass as the earlier one.
    ASSERT_GE(token, 0);
    ASSERT_GE(granted, 0);
    EXPECT_LT(token, granted);
    EXPECT_FALSE(permissions->Pending());
    EXPECT_FALSE(log.Contains("Permission prompt:"));
}

TEST_F(PushDispatchTest, AFailedTokenRequestAsksNoPermission) {
    engine::SceneManager::LoadScene(1);
    Frames(1);
    // The staged failure is spent on one request, which is why the second manager below gets its
    // token.
    push->FailNextTokenRequest("offline");
    CreateManager();
    Frames(3);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "GET TOKEN ASYNC "));
    EXPECT_FALSE(permissions->Pending());
    // The next start asks again.
    engine::Destroy(engine::FindObjectOfType<MirelNotificationManager>()->gameObject());
    // The old manager must be gone before the next is created, because a newcomer beside a living
    // one destroys itself.
    Frames(1);
    CreateManager();
    Frames(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GET TOKEN ASYNC "));
    // No answer was given in this test, so the prompt is still waiting once the token has arrived.
    EXPECT_TRUE(permissions->Pending());
}

} // namespace
