/*
 * Tests sign-in, the points ledger, the daily report and the device watch against a server that
 * the test can also read and write directly. The usual path is Connect, then LoginAnonymous, then
 * Uid to find the user's records; Restart followed by Connect plays the next start of the app.
 * Tests then compare three views: the records on the server, the current Player in memory, and the
 * log or the events raised. Writes reach the server some time after the call, so checks wait with
 * ServerReaches or RunUntil, or let the engine run for a moment before they look.
 */
#include "src/core/OnPreloadAttribute.h"
#include "src/database/LedgerHolder.h"
#include "src/database/UserLoginExtension.h"
#include "src/events/KovaltoEvents.h"
#include "tests/src/database/CloudFixture.h"

using namespace Kovalto;
using namespace Kovalto::DataBase;
using nlohmann::json;

namespace {

class CloudDBTest : public mirel::test::CloudFixture {};

// The interface is a virtual base so that a class can combine this counter with another interface
// built on the same base and still have one shared copy of it.
struct CountingObserver : virtual IObserverOperatrion {
    int* runs;
    explicit CountingObserver(int* r) : runs(r) {}
    engine::Routine ObserverOperation() override {
        ++*runs;
        co_return;
    }
};

TEST_F(CloudDBTest, AFirstStartSignsNobodyInAndPlayCreatesBothRecords) {
    bool registered = false;
    // Looks for the database start in the preload registry. Order -100 matters because lower
    // numbers run first, which puts it ahead of entries registered at 0.
    for (auto& e : OnPreloadAttribute::Sorted())
        registered |= e.declaringType == "Kovalto.DataBase.DB_Controller" && e.method == "Inicialize" &&
                      e.order == -100;
    EXPECT_TRUE(registered);
    Connect();
    EXPECT_FALSE(User::isLogin());
    EXPECT_TRUE(log.Contains("Start data base connection..."));
    EXPECT_TRUE(log.Contains("End data base connection..."));

    int logins = 0;
    // Subscribed before the sign-in, since the event is raised during it.
    KovaltoEvents::OnLoginEvent.Subscribe([&](const auto&) { ++logins; });
    auto r = LoginAnonymous();
    ASSERT_TRUE(r.isSuccess) << r.Message();
    EXPECT_TRUE(User::isLoginAnonymous());
    EXPECT_EQ(logins, 1);
    std::string uid = Uid();
    ASSERT_FALSE(uid.empty());
    // The sign-in can report success before the new records are on the server. Only the player
    // record is waited for; the client record is read straight after, so it must arrive no later
    // than that one.
    ASSERT_TRUE(
        engine::Engine::RunUntil([&] { return !services->ServerGet("players/" + uid).is_null(); }, 10));
    json client = services->ServerGet("clients/" + uid);
    EXPECT_EQ(client["device_id"], "phone-A");
    EXPECT_EQ(client["is_active_user"], true);
    EXPECT_EQ(client["created_at"], kNow);     // stamped by the server
    EXPECT_FALSE(client.contains("fullname")); // null strings are absent
    json player = services->ServerGet("players/" + uid);
    EXPECT_EQ(player["is_generated_code"], false);
    EXPECT_EQ(player["mirel_points"], 0);
}

TEST_F(CloudDBTest, ARestartRestoresTheUserWithItsLedgerAndRunsTheLoginObservers) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    Player::current->SetPointsDB(1, "level_1", "");
    Player::current->SetPointsDB(1, "level_2", "");
    // Both the total and the ledger entry have to be stored before the restart, because the next
    // start can restore only what the server holds.
    ASSERT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 2));
    ASSERT_TRUE(ServerReaches("extract_points/" + uid + "/data_extract/level_2/point_received", 1));

    Restart();
    int observerRuns = 0, logins = 0;
    KovaltoEvents::OnLoginEvent.Subscribe([&](const auto&) { ++logins; });
    // Joined before the database exists: added when it is created.
    struct Observer : IOnUserLoginEvent, CountingObserver {
        using CountingObserver::CountingObserver;
        // A single override serves both bases and passes the call to the counting one.
        engine::Routine ObserverOperation() override { return CountingObserver::ObserverOperation(); }
    };
    UserLoginExtension::Subscribe(
        std::static_pointer_cast<IOnUserLoginEvent>(std::make_shared<Observer>(&observerRuns)), 1);
    Connect();
    ASSERT_TRUE(User::isLoginAnonymous());
    EXPECT_EQ(Uid(), uid);
    // The new process has awarded nothing yet, so these 2 points and two entries can only come
    // from the stored records.
    EXPECT_EQ(Player::current->GetPoints(), 2);
    EXPECT_EQ(Player::current->GetExtractPoints().data_extract.size(), 2u);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(observerRuns, 1);
    // Every user read notes the phone's public address.
    EXPECT_TRUE(ServerReaches("players/" + uid + "/ip", "203.0.113.7"));
    // The restored ledger still refuses what it holds.
    Player::current->SetPointsDB(1, "level_2", "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ja obteve esses pontos antes!"));
}

TEST_F(CloudDBTest, AnUnverifiedEmailUserStaysSignedOut) {
    bool done = false;
    // The account is made directly at the sign-in service, not through the app's own login, so its
    // address is unverified and no player or client record is written.
    services->auth()->CreateUserWithEmailAndPassword("ana@example.com", "secret123",
                                                     [&](const platform::AuthResult&) { done = true; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 600)); // the password hash takes real time
    // After the restart the app meets an account left over from the earlier run, which is the case
    // where it must decide whether to restore it.
    Restart();
    Connect();
    EXPECT_FALSE(User::isLogin());
    EXPECT_EQ(Player::current, nullptr); // not even read
}

TEST_F(CloudDBTest, AnAccountOwnedByAnotherDeviceIsNotRestoredNorClaimed) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    // Waits until this phone's own identifier is stored; a write still on its way could otherwise
    // land after "phone-B" and replace it.
    ASSERT_TRUE(ServerReaches("clients/" + uid + "/device_id", "phone-A"));
    Restart();
    // Changed between the restart and the connection, so the other identifier is found while
    // restoring the user and not by a running watch.
    ASSERT_TRUE(services->ServerSet("clients/" + uid + "/device_id", "phone-B"));
    Connect();
    // Gives a wrongly sent claim time to arrive, so that finding "phone-B" below means none was
    // sent.
    engine::Engine::RunFor(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Usuario nao foi conectado!"));
    EXPECT_FALSE(User::isLogin());
    EXPECT_EQ(services->ServerGet("clients/" + uid + "/device_id"), "phone-B");
}

TEST_F(CloudDBTest, LoginAnonymousOnExistingRecordsRewritesTheDeviceOnlyWhenItDiffers) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess); // a new account starts without the device watch
    std::string uid = Uid();
    Player::current->SetPointsDB(1, "level_1", "");
    ASSERT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 1));
    // Kept to prove that the player record survives the second sign-in: a recreated record would
    // also lose the point awarded above.
    json createdAt = services->ServerGet("players/" + uid + "/created_at");

    // Another phone held it: signing in again claims it for this one; nothing is recreated.
    ASSERT_TRUE(services->ServerSet("clients/" + uid + "/device_id", "phone-B"));
    // Unlike a restart, an explicit sign-in takes the account over from the other phone and writes
    // this phone's identifier.
    auto claimed = LoginAnonymous();
    ASSERT_TRUE(claimed.isSuccess) << claimed.Message();
    EXPECT_EQ(Uid(), uid);
    EXPECT_TRUE(ServerReaches("clients/" + uid + "/device_id", "phone-A"));
    EXPECT_EQ(services->ServerGet("players/" + uid + "/created_at"), createdAt);
    EXPECT_EQ(Player::current->GetPoints(), 1);
    EXPECT_EQ(Player::current->GetExtractPoints().data_extract.count("level_1"), 1u);

    // Same device: the client record is not written at all.
    engine::Engine::RunFor(0.5);
    json clientBefore = services->ServerGet("clients/" + uid);
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(services->ServerGet("clients/" + uid).dump(), clientBefore.dump());
    EXPECT_TRUE(User::isLogin());
    // The sign-ins above leave a single watch on the device identifier and do not pile up further
    // ones.
    EXPECT_EQ(schema()->dictionaryListenEvents.size(), 1u);
}

TEST_F(CloudDBTest, AClientRecordThatDoesNotParseIsClaimedAndReadAgain) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    ASSERT_TRUE(ServerReaches("clients/" + uid + "/device_id", "phone-A"));
    // A string stands where an object is expected. Writing device_id below it turns the node into
    // an object with just that field, which does parse, so the sign-in succeeds on the second
    // read.
    ASSERT_TRUE(services->ServerSet("clients/" + uid, "not a record"));
    auto r = LoginAnonymous();
    ASSERT_TRUE(r.isSuccess) << r.Message();
    EXPECT_EQ(Uid(), uid);
    EXPECT_EQ(services->ServerGet("clients/" + uid), (json{{"device_id", "phone-A"}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "does not parse"));

    // One that still does not parse after the claim fails as an error, and creates nothing.
    ASSERT_TRUE(
        services->ServerSet("clients/" + uid, json{{"id_photo_avatar", "x"}, {"device_id", "phone-A"}}));
    // The avatar number is a string here, and claiming the device does not repair that.
    auto bad = LoginAnonymous();
    EXPECT_FALSE(bad.isSuccess);
    // The distinction matters: a missing record leads to new ones being created, which would
    // overwrite the data of a user whose record merely failed to parse.
    EXPECT_FALSE(bad.IsRecordMissing());
    EXPECT_EQ(services->ServerGet("clients/" + uid + "/id_photo_avatar"), "x");
    EXPECT_EQ(services->ServerGet("players/" + uid + "/mirel_points"), 0);
}

TEST_F(CloudDBTest, NoNetworkWhileReadingTheRecordsFailsAndWritesNothing) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    ASSERT_TRUE(ServerReaches("clients/" + uid + "/device_id", "phone-A"));
    // Lets outstanding writes finish, so the snapshot taken after the logout is stable.
    engine::Engine::RunFor(0.5);
    schema()->Logout();
    // The empty path reads the whole tree, so the comparison at the end notices a write to any
    // record.
    json tree = services->ServerGet("");
    // The link drops right after the sign-in answers.
    int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.message.rfind("User signed in successfully", 0) == 0)
            services->FailNextOperation("Network error.");
    });
    auto r = LoginAnonymous();
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.Message(), "Network error.");
    // The account service had accepted the sign-in, but without readable records the app must not
    // treat the user as signed in.
    EXPECT_FALSE(User::isLogin());
    engine::Engine::RunFor(1);
    EXPECT_EQ(services->ServerGet(""), tree);
}

TEST_F(CloudDBTest, WatchingTwiceWithEqualHandlersMakesOneWatch) {
    Connect();
    int calls = 0;
    int target = 0;
    // A handler is recognised by its target pointer and name, as function objects cannot be
    // compared. The second call below passes a different lambda with the same pair, so it counts
    // as the same handler and adds no watch.
    ChangeValueEvent handler{&target, "OnValue", [&](const json&) { ++calls; }};
    schema()->ListenCientInfo("u1", "device_id", handler, false);
    schema()->ListenCientInfo("u1", "device_id",
                              ChangeValueEvent{&target, "OnValue", [&](const json&) { ++calls; }}, false);
    EXPECT_EQ(schema()->dictionaryListenEvents.size(), 1u);
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(calls, 1); // the first value, once
    ASSERT_TRUE(services->ServerSet("clients/u1/device_id", "x"));
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(calls, 2);
    // The last argument chooses between adding (false) and removing (true). A different target and
    // name match no watch, so this removal must leave the existing one alone.
    schema()->ListenCientInfo("u1", "device_id", ChangeValueEvent{&calls, "Other", nullptr},
                              true); // no watch: nothing
    // Removing needs an equal handler, not the same object. After it, the write of "y" raises no
    // further call.
    schema()->ListenCientInfo("u1", "device_id", handler, true);
    EXPECT_TRUE(schema()->dictionaryListenEvents.empty());
    ASSERT_TRUE(services->ServerSet("clients/u1/device_id", "y"));
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(calls, 2);
}

TEST_F(CloudDBTest, LogoutWithNobodySignedInStillSignsOutAndRaisesTheEvent) {
    Connect();
    int raised = 0;
    // Starts as a real object so that the null check below can pass only if the event delivered a
    // null user.
    std::shared_ptr<User> payload = std::make_shared<User>(nullptr, nullptr);
    KovaltoEvents::OnLogoutEvent.Subscribe([&](const std::shared_ptr<User>& u) {
        ++raised;
        payload = u;
    });
    schema()->Logout();
    EXPECT_EQ(raised, 1);
    // With nobody signed in the event carries no user, so subscribers have to accept null.
    EXPECT_EQ(payload, nullptr);
    EXPECT_FALSE(services->auth()->CurrentUser().has_value());
}

TEST_F(CloudDBTest, TheDeviceWatchSignsTheOlderDeviceOut) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    Restart(); // the watch starts with a restored sign-in
    Connect();
    ASSERT_TRUE(User::isLogin());
    int otherDevice = 0;
    // Separates this forced sign-out from an ordinary logout: the listener has to fire once, when
    // the other identifier appears.
    Client_Model::OnSignedOutByOtherDevice().AddListener([&] { ++otherDevice; });
    engine::Engine::RunFor(0.5);
    EXPECT_TRUE(User::isLogin()); // its own identifier keeps it signed in

    // Another phone signs in to the account.
    ASSERT_TRUE(services->ServerSet("clients/" + uid + "/device_id", "phone-B"));
    ASSERT_TRUE(engine::Engine::RunUntil([] { return !User::isLogin(); }, 5));
    EXPECT_EQ(otherDevice, 1);
    EXPECT_FALSE(services->auth()->CurrentUser().has_value());
    // The watch is removed as a consequence of the logout, so it may still be listed at the moment
    // the user is gone.
    engine::Engine::RunFor(0.5);
    EXPECT_TRUE(schema()->dictionaryListenEvents.empty()); // the logout observer removed the watch
}

TEST_F(CloudDBTest, ADeletedDeviceIdCountsAsAnotherDevice) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    Restart();
    Connect();
    ASSERT_TRUE(User::isLogin());
    // Writing null deletes the value. The watch then receives no identifier, which does not equal
    // this phone's own, and the user is signed out.
    ASSERT_TRUE(services->ServerSet("clients/" + uid + "/device_id", nullptr));
    EXPECT_TRUE(engine::Engine::RunUntil([] { return !User::isLogin(); }, 5));
}

TEST_F(CloudDBTest, AnAwardMadeOfflineArrivesAfterReconnection) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    Player::current->SetPointsDB(1, "level_1", "");
    ASSERT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 1));

    // From here on awards are booked only on the phone.
    services->SetLink(platform::LinkState::Down);
    Player::current->SetPointsDB(1, "level_2", "");
    Player::current->SetPointsDB(5, "offerwall_3", "Campanha");
    engine::Engine::RunFor(2);
    // The local total grows at once: 1 + 1 + 5 = 7, while the server still has no entry for
    // level_2.
    EXPECT_EQ(Player::current->GetPoints(), 7);
    EXPECT_TRUE(services->ServerGet("extract_points/" + uid + "/data_extract/level_2").is_null());

    services->SetLink(platform::LinkState::Up);
    EXPECT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 7));
    EXPECT_TRUE(ServerReaches("extract_points/" + uid + "/data_extract/level_2/point_received", 1));
    EXPECT_TRUE(ServerReaches("extract_points/" + uid + "/data_extract/offerwall_3/desc", "Campanha"));
    std::string day = CloudDB::ReportDayKey(CloudDB::LocalDayOf(kNow));
    // The category comes from the start of the key: level_1 and level_2 add up to 2 under
    // normal_level, and offerwall_3 puts 5 under offerwall.
    EXPECT_TRUE(ServerReaches("report_daily_points/" + day + "/normal_level/" + uid, 2));
    EXPECT_TRUE(ServerReaches("report_daily_points/" + day + "/offerwall/" + uid, 5));

    Restart(); // and nothing is lost on the next read of the records
    Connect();
    EXPECT_EQ(Player::current->GetPoints(), 7);
    // The two totals are read in different ways and must agree after the restart; an award stored
    // only in part would make them differ.
    EXPECT_EQ(Player::current->GetPointsProtected(), 7);
}

TEST_F(CloudDBTest, OverlappingAwardsAddUpInTheDailyReport) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    // With this delay the five bookings below start before the first one is answered. Adding to a
    // value read earlier would lose some of them, so the sums come out right only if the server
    // does the adding.
    services->SetLatencySeconds(0.2);
    for (int level = 1; level <= 4; ++level)
        Player::current->SetPointsDB(1, "level_" + std::to_string(level), "");
    // A payout is a negative award: the four points from the levels minus 3 leave the total at 1,
    // while the report keeps the two categories apart.
    Player::current->SetPointsDB(-3, "pix_transfer_x", "Transferência Pix");
    std::string day = CloudDB::ReportDayKey(CloudDB::LocalDayOf(kNow));
    EXPECT_TRUE(ServerReaches("report_daily_points/" + day + "/normal_level/" + uid, 4));
    EXPECT_TRUE(ServerReaches("report_daily_points/" + day + "/pix_transfer/" + uid, -3));
    EXPECT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 1));
}

// The app ending (a crash or a quit) at any moment of a booking in flight: afterwards the stored
// total is still the ledger's sum, and the next start shows it.
TEST_F(CloudDBTest, AnAppEndingAtAnyMomentOfABookingLeavesTheTotalWithItsEntry) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    const std::string uid = Uid();
    // The records created by the sign-in must be stored before the first restart cuts the app off.
    engine::Engine::RunFor(0.5);
    int level = 0;
    // With 0.2 s each way, an answer takes about 0.4 s. These moments therefore fall before the
    // booking reaches the server, while its answer is under way, and after it is complete.
    for (double end : {0.0, 0.1, 0.25, 0.35, 0.5, 0.7, 1.0}) {
        services->SetLatencySeconds(0.2); // each way
        // A new key is needed for each round, because a key already in the ledger is refused and
        // would book nothing.
        Player::current->SetPointsDB(1, "level_" + std::to_string(++level), "");
        engine::Engine::RunFor(end);
        Restart();
        Connect();
        ASSERT_TRUE(User::isLogin()) << end;
        int64_t sum = 0;
        json ledger = services->ServerGet("extract_points/" + uid + "/data_extract");
        for (auto& [key, entry] : ledger.items())
            sum += entry["point_received"].get<int64_t>();
        json total = services->ServerGet("players/" + uid + "/mirel_points");
        // A booking may be lost when the app ends early, but only as a whole. After the first
        // round, for instance, total and sum are both 0 or both 1; one without the other is the
        // failure this looks for.
        EXPECT_EQ(total, sum) << "ended " << end << " s into the booking";
        EXPECT_EQ(Player::current->GetPoints(), Player::current->GetPointsProtected()) << end;
    }
}

class StatementTest : public CloudDBTest {
protected:
    // Milliseconds in a day, for turning day numbers into ledger dates.
    static constexpr int64_t kDay = 86'400'000;
    // Turns the read with a callback into a direct result by running the engine until the answer
    // is in, for at most 10 s.
    std::optional<ServerResult<std::shared_ptr<ExtractPoints>>> Read(const std::string& uid) {
        std::optional<ServerResult<std::shared_ptr<ExtractPoints>>> out;
        schema()->GetExtractPoints(uid, [&](const auto& r) { out = r; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, 10));
        return out;
    }
    // Builds a ledger entry in its stored form, so tests can place entries on the server without
    // going through an award.
    static json Entry(int points, int64_t date) {
        return json{{"point_received", points}, {"date", date}, {"desc", ""}};
    }
};

TEST_F(StatementTest, AMissingReportIsRebuiltFromTheWholeLedger) {
    Connect();
    // Local midday of three days (UTC-3): 20450 and 20451.
    int64_t d0 = 20450 * kDay + 15 * 3600000, d1 = 20451 * kDay + 15 * 3600000;
    ASSERT_TRUE(
        services->ServerSet("extract_points/u1/data_extract", json{{"daily_challenge_1", Entry(10, d0)},
                                                                   {"level_1", Entry(1, d0)},
                                                                   {"level_2", Entry(1, d0 + 3600000)},
                                                                   {"level_3", Entry(1, d1)},
                                                                   {"pix_transfer_a", Entry(-5, d1)},
                                                                   {"pix_transfer_b", Entry(2, d1)}}));
    auto r = Read("u1");
    ASSERT_TRUE(r->isSuccess) << r->Message();
    // 10 + 1 + 1 + 1 - 5 + 2 = 10, over both days.
    EXPECT_EQ(r->result->GetSumPointsExtract(), 10);
    std::string k0 = CloudDB::ReportDayKey(20450), k1 = CloudDB::ReportDayKey(20451);
    // Entries are grouped by local day and by the category in their key. The first day has 10 and
    // 1 + 1 = 2, the second 1 and -5 + 2 = -3. The exact comparison also excludes additional days
    // or categories.
    EXPECT_EQ(services->ServerGet("report_daily_points"),
              (json{{k0, {{"daily_challenge", {{"u1", 10}}}, {"normal_level", {{"u1", 2}}}}},
                    {k1, {{"normal_level", {{"u1", 1}}}, {"pix_transfer", {{"u1", -3}}}}}}));
}

TEST_F(StatementTest, APresentFirstReportSkipsTheRebuildAndNoLedgerReadsEmpty) {
    Connect();
    int64_t d0 = 20450 * kDay + 15 * 3600000;
    // The entries lie five days apart, on days 20450 and 20455, and only the earlier day gets a
    // report below.
    ASSERT_TRUE(services->ServerSet("extract_points/u1/data_extract",
                                    json{{"level_1", Entry(1, d0)}, {"level_2", Entry(1, d0 + 5 * kDay)}}));
    ASSERT_TRUE(
        services->ServerSet("report_daily_points/" + CloudDB::ReportDayKey(20450) + "/normal_level/u1", 1));
    auto r = Read("u1");
    ASSERT_TRUE(r->isSuccess);
    EXPECT_EQ(r->result->data_extract.size(), 2u);
    // The report of the first entry's day is present, so the ledger counts as already reported.
    // The gap on day 20455 is left as it is, which shows that no rebuild took place.
    EXPECT_TRUE(services->ServerGet("report_daily_points/" + CloudDB::ReportDayKey(20455)).is_null());

    // A user without a ledger is no error: the read succeeds with an empty statement and adds
    // nothing to the report.
    auto none = Read("nobody");
    ASSERT_TRUE(none->isSuccess);
    EXPECT_TRUE(none->result->data_extract.empty());
    EXPECT_EQ(services->ServerGet("report_daily_points").size(), 1u);
}

TEST_F(StatementTest, AnEntryRefusedAtReadIsLeftOutOfTheStatementAndTheReportAndStaysStored) {
    Connect();
    int64_t d0 = 20450 * kDay + 15 * 3600000;
    // Two entries hold 1e300, one as points and one as its date, which is far outside the range of
    // a 64-bit integer.
    json stored = {{"level_1", Entry(1, d0)},
                   {"level_2", Entry(1, d0)},
                   {"offerwall_9", {{"point_received", 1e300}, {"date", d0}, {"desc", "x"}}},
                   {"pix_transfer_a", Entry(-5, d0)},
                   {"pix_transfer_b", {{"point_received", -4}, {"date", 1e300}, {"desc", ""}}}};
    ASSERT_TRUE(services->ServerSet("extract_points/u1/data_extract", stored));
    auto r = Read("u1");
    ASSERT_TRUE(r->isSuccess) << r->Message();
    // Three of five entries remain, and their sum is 1 + 1 - 5 = -3.
    EXPECT_EQ(r->result->data_extract.size(), 3u);
    EXPECT_EQ(r->result->GetSumPointsExtract(), -3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ledger entry \"offerwall_9\" refused"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ledger entry \"pix_transfer_b\" refused"));
    std::string k0 = CloudDB::ReportDayKey(20450);
    // The rebuilt report follows the same choice: 2 for the levels and -5 for the one accepted
    // transfer, with no offerwall category at all.
    EXPECT_EQ(services->ServerGet("report_daily_points"),
              (json{{k0, {{"normal_level", {{"u1", 2}}}, {"pix_transfer", {{"u1", -5}}}}}}));
    // Refusing an entry affects only what is read; the stored ledger is not corrected or trimmed.
    EXPECT_EQ(services->ServerGet("extract_points/u1/data_extract"), stored);
}

TEST_F(StatementTest, AFailedReadReportsTheError) {
    Connect();
    // The text given here must reach the caller unchanged, together with a null result, so the
    // result pointer may be used only after isSuccess has been checked.
    services->FailNextOperation("Sem conexao.");
    auto r = Read("u1");
    EXPECT_FALSE(r->isSuccess);
    EXPECT_EQ(r->Message(), "Sem conexao.");
    EXPECT_EQ(r->result, nullptr);
}

} // namespace

namespace {

TEST_F(CloudDBTest, TheEntryAndItsReportAdditionAreOneUpdateThatNeedsNoRead) {
    Connect();
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    std::string uid = Uid();
    // The injected failure hits whichever operation comes next, so the writes of the sign-in have
    // to be finished first.
    engine::Engine::RunFor(0.5);
    std::string day = CloudDB::ReportDayKey(CloudDB::LocalDayOf(kNow));
    std::vector<ServerResultBase> results;
    auto keep = [&](const ServerResultBase& r) { results.push_back(r); };
    services->FailNextOperation("Sem rede.");
    schema()->UpdateExtractPoints(uid, "level_9", ExtractData(1, ""), keep);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return results.size() == 1; }, 10));
    EXPECT_FALSE(results[0].isSuccess);
    // This call reports a fixed text and not the server's own message, unlike the ledger read in
    // the test above.
    EXPECT_EQ(results[0].Message(), "Error!");
    // Failed as one: neither half landed.
    EXPECT_TRUE(services->ServerGet("extract_points/" + uid + "/data_extract/level_9").is_null());
    EXPECT_TRUE(services->ServerGet("report_daily_points/" + day + "/normal_level/" + uid).is_null());

    // The same key is accepted again, because the failed attempt left no entry that would make it
    // a duplicate.
    schema()->UpdateExtractPoints(uid, "level_9", ExtractData(1, ""), keep);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return results.size() == 2; }, 10));
    EXPECT_TRUE(results[1].isSuccess);
    // The entry was created without a date; the stored one is the server's time.
    EXPECT_EQ(services->ServerGet("extract_points/" + uid + "/data_extract/level_9/date"), kNow);
    EXPECT_EQ(services->ServerGet("report_daily_points/" + day + "/normal_level/" + uid), 1);
}

TEST_F(CloudDBTest, SingleFieldWritesStampTheRecordAndReportFailures) {
    Connect();
    std::vector<ServerResultBase> results;
    auto keep = [&](const ServerResultBase& r) { results.push_back(r); };
    schema()->UpdatePlayerinfo("u1", "lifes", 4, keep);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return results.size() == 1; }, 10));
    EXPECT_TRUE(results[0].isSuccess);
    // The player did not exist before, so the update creates a record with just this field and the
    // time stamp.
    EXPECT_EQ(services->ServerGet("players/u1"), (json{{"lifes", 4}, {"updated_at", kNow}}));

    // The failure is used up by the first of the two updates; the second fails because of its key,
    // since a slash would address a node b below a.
    services->FailNextOperation("Negado.");
    schema()->UpdateUserinfo("u1", "id_photo_avatar", 2, keep);
    schema()->UpdateUserinfo("u1", "a/b", 2, keep); // a key that names another node is refused
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return results.size() == 3; }, 10));
    EXPECT_FALSE(results[1].isSuccess);
    EXPECT_FALSE(results[2].isSuccess);
    EXPECT_TRUE(services->ServerGet("clients/u1").is_null());
}

} // namespace
