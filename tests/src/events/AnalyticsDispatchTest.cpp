/*
 * Raises game events and checks what three recording analytics back ends received and what was
 * logged. A test first installs a GameSettings resource, because the start-up takes its handler
 * list from there; RunStartUp then initialises those handlers and registers them as listeners,
 * after which a trigger fans out to the back ends "cloud", "engine" and "engine-beta".
 * LogEvents::Initialize is a separate step that adds the log lines, so tests that look for "Event
 * name:" call it as well. The final test runs on the cloud fixture instead, since it needs a
 * database and a real sign-in.
 */
#include "engine/Resources.h"
#include "platform/Services.h"
#include "platform/analytics/EmbeddedAnalytics.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/GameSettings.h"
#include "src/database/DB_Controller.h"
#include "src/database/User.h"
#include "src/events/CloudEventHandler.h"
#include "src/events/EngineAnalyticsEventHandlerBeta.h"
#include "src/events/KovaltoEvents.h"
#include "src/events/KovaltoEventsHandler.h"
#include "src/events/LogEvents.h"
#include "tests/support/CloudTest.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using namespace Kovalto;
using Kovalto::Core::Async::AsyncStaticCoroutine;
using nlohmann::json;

namespace {

// Builds the handler list for the settings resource. The cloud entry must stay first, because
// tests fetch that handler as eventsHandler[0], and it is the one entry given an ignore list. A
// call such as Handlers({"loginUser"}) turns the braces into a one-element JSON array.
json Handlers(const json& cloudIgnores = json::array()) {
    // A braced list made up of string-led pairs becomes a JSON object, so each inner group here is
    // one handler's settings.
    return json::array({{{"kind", "CloudEventHandler"}, {"_ignoredEvent", cloudIgnores}},
                        {{"kind", "EngineAnalyticsEventHandler"}},
                        {{"kind", "EngineAnalyticsEventHandlerBeta"}}});
}

// The start-up's part: each handler initialised, then the registration at -101.
void RunStartUp() {
    // The coroutines are started without waiting for them and without a completion callback, so
    // nothing here reports when a handler is ready.
    for (auto& handler : GameSettings::Instance().eventsHandler)
        (void)AsyncStaticCoroutine::StartAsyncCoroutine(handler->Initialize(), nullptr);
    // Gives the coroutines just started a few frames to make progress before the handlers are
    // registered.
    engine::Engine::RunFrames(3);
    KovaltoEventsHandler::Initialize();
}

// Client and player get the same id, and the user becomes the current one before it is returned,
// so the result can be passed straight to a login trigger.
std::shared_ptr<DataBase::User> SignedIn(const std::string& id) {
    auto client = std::make_shared<DataBase::Client_Model>();
    client->SetId(id);
    auto player = std::make_shared<DataBase::Player>();
    player->SetId(id);
    auto user = std::make_shared<DataBase::User>(client, player);
    DataBase::User::SetUser(user);
    return user;
}

class AnalyticsDispatchTest : public mirel::test::EngineTest {
protected:
    // The recorders are installed before a test body runs, so handlers initialised by RunStartUp
    // already find them in place.
    void SetUp() override {
        EngineTest::SetUp();
        backends = platform::EmbeddedAnalytics::Open(TempDir("analytics"));
        backends->Install();
    }
    void Settings(const json& handlers) {
        engine::Resources::Add("GameSettings", {{"$type", "GameSettings"}, {"eventsHandler", handlers}});
    }
    // ordered_json keeps keys in insertion order, which the exact dump comparisons further down
    // depend on.
    std::vector<nlohmann::ordered_json> Sent(const std::string& backend) {
        return backends->Recorder(backend)->Records();
    }
    std::vector<std::string> Names(const std::string& backend) {
        std::vector<std::string> names;
        for (auto& r : Sent(backend))
            names.push_back(r["event"]);
        return names;
    }

    std::shared_ptr<platform::EmbeddedAnalytics> backends;
};

// A listener that throws from all three overloads, so it fails whether an event comes with a
// payload, a plain map or just a name.
struct Throwing : IEventHandler {
    void SetEvent(const std::string&, ICustomerParameters*) override { throw std::runtime_error("boom"); }
    void SetEvent(const std::string&, const CustomerParameters*) override {
        throw std::runtime_error("boom");
    }
    void SetEvent(const std::string&) override { throw std::runtime_error("boom"); }
};

// Runs the whole start-up twice and then signs in once. A registration that was not idempotent
// would show up as a doubled log line or a doubled record.
TEST_F(AnalyticsDispatchTest, ASignInReachesEveryBackEndOnceWithTheUserIdHoweverOftenTheStartUpRuns) {
    Settings(Handlers());
    LogEvents::Initialize();
    RunStartUp();
    // A logout runs the start-up again in the same process.
    LogEvents::Initialize();
    RunStartUp();
    // Three configured handlers plus the one LogEvents adds; a second registration of the same set
    // would give 8.
    EXPECT_EQ(KovaltoEventsHandler::Listeners().size(), 4u);

    KovaltoEvents::OnLoginTrigger(SignedIn("uid-1"));
    EXPECT_EQ(log.Count(engine::LogLevel::Info,
                        "<color=yellow>Event name:loginUser Parameters:[Key:id Value:uid-1],</color>"),
              1);
    for (auto backend : {"cloud", "engine", "engine-beta"}) {
        auto sent = Sent(backend);
        // Logins are counted by name instead of checking the record count, because the "engine"
        // back end also receives a LoginEvent for the same sign-in.
        int logins = 0;
        for (auto& r : sent)
            if (r["event"] == "loginUser") {
                ++logins;
                EXPECT_EQ(r["parameters"]["id"], "uid-1") << backend;
            }
        EXPECT_EQ(logins, 1) << backend;
    }
    // The older interface's own sign-in event, subscribed once too.
    EXPECT_EQ(Names("engine"), (std::vector<std::string>{"LoginEvent", "loginUser"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Success to Send Event loginUser"), 1);

    // Signing out clears the player first: the logout goes out without parameters.
    auto leaving =
        std::make_shared<DataBase::User>(DataBase::Client_Model::current, DataBase::Player::current);
    // `leaving` has to be built before this call, while the current client and player are still
    // set. It is a non-null user, so the logout is still sent, unlike the null case below.
    DataBase::User::SetUser(nullptr);
    KovaltoEvents::OnLogoutTrigger(leaving);
    // Searching the dumped text proves the key is absent altogether, not merely present with an
    // empty value.
    EXPECT_EQ(Sent("cloud").back().dump().find("parameters"), std::string::npos);
    EXPECT_EQ(Sent("cloud").back()["event"], "logoutUser");
    EXPECT_TRUE(log.Contains("<color=yellow>Event name:logoutUser</color>"));
    // Nobody was signed in: no payload, nothing sent.
    KovaltoEvents::OnLogoutTrigger(nullptr);
    // One loginUser and one logoutUser; the null logout added no third record.
    EXPECT_EQ(Sent("cloud").size(), 2u);
}

// The ignore list belongs to a single handler: the cloud back end stays empty while engine-beta
// and the log still get the event.
TEST_F(AnalyticsDispatchTest, AnIgnoredEventIsDroppedByThatHandlerOnly) {
    Settings(Handlers({"loginUser"}));
    LogEvents::Initialize();
    RunStartUp();
    KovaltoEvents::OnLoginTrigger(SignedIn("uid-2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Event has been ignored: loginUser"));
    EXPECT_TRUE(Sent("cloud").empty());
    EXPECT_EQ(Names("engine-beta"), (std::vector<std::string>{"loginUser"}));
    EXPECT_TRUE(log.Contains("Event name:loginUser Parameters:[Key:id Value:uid-2],"));

    // The name-only form honours the list too; AddIgnoredEvent extends it.
    auto cloud = std::dynamic_pointer_cast<EventHandlerObject>(GameSettings::Instance().eventsHandler[0]);
    // Extends the list on the live handler, with no new start-up, and the next trigger already
    // obeys it.
    cloud->AddIgnoredEvent("rewardedVideoWatched");
    log.Clear();
    KovaltoEvents::OnRewardedVideoWatchedTrigger(std::make_shared<RewardedVideoID>());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Event has been ignored: rewardedVideoWatched"));
    EXPECT_TRUE(Sent("cloud").empty());
}

// Sends one event after another and compares names, key order and value types. The records
// accumulate over the whole test, so back() refers to the latest event and the final name list
// covers all of them.
TEST_F(AnalyticsDispatchTest, EventsGoOutAsThePayloadsListThem) {
    Settings(Handlers());
    LogEvents::Initialize();
    RunStartUp();

    KovaltoEvents::OnExchangePointsForMoneyTrigger(
        std::make_shared<ExchangePointsForMoney>(ExchangeForMoney::TypeExchangeForMoney::Pix, 5.0f, 100));
    EXPECT_TRUE(log.Contains("<color=yellow>Event name:exchangePointsForMoney Parameters:[Key:pointsToTrade "
                             "Value:100],[Key:typeExchange Value:Pix],[Key:moneyTransfer Value:5],</color>"));
    // The comparison is textual, so key order and number type both count: the int appears as 100
    // and the float as 5.0, although the log line above prints the same float as 5.
    EXPECT_EQ(Sent("cloud").back()["parameters"].dump(),
              R"({"pointsToTrade":100,"typeExchange":"Pix","moneyTransfer":5.0})");
    EXPECT_EQ(Sent("engine").back()["parameters"].dump(),
              R"({"pointsToTrade":100,"typeExchange":"Pix","moneyTransfer":5.0})");

    // Numbers in the log follow the device culture (pt-BR).
    KovaltoEvents::OnExchangeIndicationsForMoneyTrigger(
        std::make_shared<ExchangeIndicationsForMoney>(ExchangeForMoney::TypeExchangeForMoney::Pix, 12.5f, 3));
    EXPECT_TRUE(log.Contains(
        "[Key:indicationsToTrade Value:3],[Key:typeExchange Value:Pix],[Key:moneyTransfer Value:12,5],"));

    // A rewarded video has no parameters: a name-only event everywhere.
    KovaltoEvents::OnRewardedVideoWatchedTrigger(std::make_shared<RewardedVideoID>());
    for (auto backend : {"cloud", "engine", "engine-beta"}) {
        EXPECT_EQ(Sent(backend).back()["event"], "rewardedVideoWatched") << backend;
        EXPECT_FALSE(Sent(backend).back().contains("parameters")) << backend;
    }
    EXPECT_TRUE(log.Contains("<color=yellow>Event name:rewardedVideoWatched</color>"));

    auto level = std::make_shared<LevelData>("12");
    // Removed before the trigger, to show that a key taken out stays out when the payload is
    // listed again for sending.
    level->RemoveCustomerParameter("levelId");
    KovaltoEvents::OnLevelFinishedTrigger(level);
    EXPECT_EQ(Sent("engine-beta").back()["event"], "levelFinished");
    EXPECT_FALSE(Sent("engine-beta").back()["parameters"].contains("levelId"));
    KovaltoEvents::OnLevelStartedTrigger(std::make_shared<LevelID>("3"));
    KovaltoEvents::OnLevelQuitTrigger(std::make_shared<LevelData>("3"));
    KovaltoEvents::OnBoosterTrigger(std::make_shared<BoosterID>("bomb", "3"));
    // Names appear in trigger order. The recorded name need not match the trigger's:
    // OnBoosterTrigger is sent as boosterActivated.
    EXPECT_EQ(Names("cloud"),
              (std::vector<std::string>{"exchangePointsForMoney", "exchangeIndicationsForMoney",
                                        "rewardedVideoWatched", "levelFinished", "levelStarted", "levelQuit",
                                        "boosterActivated"}));

    // Points received never become an analytics event.
    KovaltoEvents::OnPointsReceivedTrigger(std::make_shared<PointsReceivedData>(1, 10));
    // Still the seven names listed above, so the points event added nothing.
    EXPECT_EQ(Sent("cloud").size(), 7u);
}

// RunStartUp is deliberately left out. Calling LogEvents::Initialize alone does not connect the
// triggers to the listeners, so neither the log nor a back end sees the login.
TEST_F(AnalyticsDispatchTest, TriggersBeforeTheRegistrationReachOnlyDirectSubscribers) {
    Settings(Handlers());
    int direct = 0;
    // The lambda holds a reference to the local counter, so this subscription must not be raised
    // once the test body has ended.
    KovaltoEvents::OnLoginEvent.Subscribe([&](auto&) { ++direct; });
    LogEvents::Initialize();
    KovaltoEvents::OnLoginTrigger(SignedIn("uid-3"));
    EXPECT_EQ(direct, 1);
    EXPECT_FALSE(log.Contains("Event name:"));
    for (auto backend : {"cloud", "engine", "engine-beta"})
        EXPECT_TRUE(Sent(backend).empty()) << backend;
}

TEST_F(AnalyticsDispatchTest, AFailingListenerIsLoggedAndTheOthersStillReceiveTheEvent) {
    Settings(Handlers());
    // Added before the start-up registers the configured handlers, so the failing listener shares
    // the list with them when the event is raised.
    KovaltoEventsHandler::AddEventListener(std::make_shared<Throwing>());
    RunStartUp();
    EXPECT_NO_THROW(KovaltoEvents::OnExchangePointsForMoneyTrigger(
        std::make_shared<ExchangePointsForMoney>(ExchangeForMoney::TypeExchangeForMoney::Pix, 5.0f, 100)));
    // The exception is caught per listener and logged once as event name plus message, and the
    // caller of the trigger never sees it.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "exchangePointsForMoney: boom"), 1);
    for (auto backend : {"cloud", "engine", "engine-beta"})
        EXPECT_EQ(Sent(backend).size(), 1u) << backend;
    // Calls the dispatcher directly with a bare name, which covers the name-only overload; the
    // trigger above went through a payload.
    EXPECT_NO_THROW(KovaltoEventsHandler::SetEvent("custom"));
    EXPECT_EQ(Names("cloud").back(), "custom");
}

TEST_F(AnalyticsDispatchTest, HandlersSayWhatTheBackEndsAnswered) {
    Settings(Handlers());
    // From here on this back end refuses events, and refused events are not recorded, which is why
    // Sent("engine") is empty below.
    backends->engine->SetResult(platform::AnalyticsResult::TooManyRequests);
    backends->engineNext->SetRequiredConsents({"analytics", "ads"});
    RunStartUp();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Analytics permission required: analytics"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Analytics permission required: ads"));
    // Missing consents produce one warning each but do not keep the service from being started.
    EXPECT_EQ(backends->engineNext->startCount(), 1);

    KovaltoEvents::OnLoginTrigger(SignedIn("uid-4"));
    // One sign-in gives two errors, because the engine handler sends both LoginEvent and loginUser
    // and each send is refused separately.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error to Send Event LoginEvent: TooManyRequests"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error to Send Event loginUser: TooManyRequests"));
    EXPECT_TRUE(Sent("engine").empty());

    // A map that is absent and one that is empty.
    auto cloud = std::dynamic_pointer_cast<EventHandlerObject>(GameSettings::Instance().eventsHandler[0]);
    // The cast picks the overload: a bare nullptr would fit both the payload pointer and the map
    // pointer and would not compile.
    cloud->SetEvent("noMap", static_cast<const CustomerParameters*>(nullptr));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Event has been null parameters: noMap"));
    CustomerParameters empty;
    cloud->SetEvent("emptyMap", &empty);
    // noMap is missing here, so a null map drops the event with a warning, while an empty map
    // still sends it, reduced to its name.
    EXPECT_EQ(Names("cloud"), (std::vector<std::string>{"loginUser", "emptyMap"}));
    EXPECT_FALSE(Sent("cloud").back().contains("parameters"));
}

TEST_F(AnalyticsDispatchTest, ParametersTakeTheServiceTypes) {
    CustomerParameters map{{"count", 7}, {"money", 2.5f}, {"name", std::string("Pix")}};
    // Conversion keeps the order of the map and widens the values: int 7 becomes a 64-bit integer
    // and float 2.5 a double. 2.5 is exact in binary, so widening loses nothing.
    auto parameters = CloudEventHandler::DictionraryToParameter(map);
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].name, "count");
    EXPECT_EQ(std::get<std::int64_t>(parameters[0].value), 7);
    EXPECT_DOUBLE_EQ(std::get<double>(parameters[1].value), 2.5);
    EXPECT_EQ(std::get<std::string>(parameters[2].value), "Pix");
}

class AnalyticsSignInTest : public mirel::test::CloudTest {};

// Covers a start-up that runs before the database exists. Both runs wait for it, yet a single
// login observer may be attached, or the service would start twice for one client.
TEST_F(AnalyticsSignInTest, TheNewerInterfaceStartsForEachSignedInClientOnceHoweverOftenTheStartUpRuns) {
    engine::Resources::Add("GameSettings", {{"$type", "GameSettings"}, {"eventsHandler", Handlers()}});
    RunStartUp();
    RunStartUp(); // before the database exists: the login observer waits for it
    bool ready = false;
    (void)AsyncStaticCoroutine::StartAsyncCoroutine(DataBase::DB_Controller::Inicialize(),
                                                    [&] { ready = true; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return ready; }, 10));
    int observers = 0;
    // The observers are keyed by operation with their order as the value, so the cast finds the
    // analytics one among others and its order can be checked alongside.
    for (auto& [op, order] : DataBase::DB_Controller::dbSchema->OnLogin().observerMethodsDictionary)
        if (std::dynamic_pointer_cast<EngineAnalyticsLoginOperation>(op)) {
            ++observers;
            EXPECT_EQ(order, 5);
        }
    EXPECT_EQ(observers, 1);

    bool signedIn = false;
    DataBase::DB_Controller::dbSchema->LoginAnonymous([&](auto&) { signedIn = true; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return signedIn; }, 10));
    // The callback reports the sign-in itself; the extra half second lets the login observers
    // finish before the back end is inspected.
    RunFor(0.5);
    auto next = services->analytics()->engineNext;
    ASSERT_TRUE(DataBase::Client_Model::current);
    EXPECT_EQ(next->analyticsUserId(), DataBase::Client_Model::current->id);
    EXPECT_EQ(next->startCount(), 3); // twice with the defaults, once for the signed-in client
}

} // namespace
