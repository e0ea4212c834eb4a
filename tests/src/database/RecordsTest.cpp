/*
 * Tests the stored records, Player and Client_Model, together with the ledger text, the report
 * keys and the producers that pay points. The fixture installs a RecordingSchema as the database
 * before a test touches a record, so every write can be read back from its call list. Most tests
 * go through SetPointsDB: it either refuses a booking with nothing changed, or adds the ledger
 * entry, recomputes the total from the ledger, sends all paths in one UpdatePaths and raises the
 * points event. The remaining tests convert records to and from JSON and fix which values are
 * kept, defaulted, dropped or rejected.
 */
#include "engine/Application.h"
#include "engine/WallClock.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/DatabaseStatics.h"
#include "src/database/LedgerHolder.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "tests/src/database/RecordingSchema.h"
#include "tests/support/EngineTest.h"

using namespace Kovalto;
using namespace Kovalto::DataBase;

namespace {

class RecordsTest : public mirel::test::EngineTest {
protected:
    // The base setup has to run first, and dbSchema is replaced after EnsureDatabaseReset so that
    // the reset also covers the schema installed here. The id "uid" is what appears in the
    // expected paths below.
    void SetUp() override {
        EngineTest::SetUp();
        schema = std::make_shared<mirel::test::RecordingSchema>();
        EnsureDatabaseReset(); // the stand-in goes with the engine reset
        DB_Controller::dbSchema = schema;
        player = std::make_shared<Player>();
        player->SetId("uid");
    }
    // Flattens the calls to "op:key", so one comparison checks which writes happened, how many and
    // in what order. UpdatePaths has an empty key and shows as "UpdatePaths:".
    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        for (auto& c : schema->calls)
            ops.push_back(c.op + ":" + c.key);
        return ops;
    }
    std::shared_ptr<mirel::test::RecordingSchema> schema;
    std::shared_ptr<Player> player;
};

TEST_F(RecordsTest, AnAwardBooksTheEntryRecomputesTheTotalAndRaisesTheEvent) {
    // Pairs the points with the total each event carries. Despite its field name, that total
    // already includes the booking: 1, then 1 + 35 = 36, then 36 - 20 = 16.
    std::vector<std::pair<int, int>> events;
    KovaltoEvents::OnPointsReceivedEvent.Subscribe([&](const std::shared_ptr<PointsReceivedData>& d) {
        events.emplace_back(d->pointsReceived, d->totalPointsBeforeReceivedPoints);
    });
    // The total comes from summing the ledger, not from adding to the stored number; otherwise the
    // result would be 1015 instead of 16.
    player->SetMirelPoints(999); // a drifted stored total is corrected by the next award
    player->SetPointsDB(1, "level_1", "");
    player->SetPointsDB(35, "confirmed_email", "Confirmação do email");
    player->SetPointsDB(-20, "pix_transfer_ab12", "Transferência Pix");
    EXPECT_EQ(player->GetPoints(), 16);
    EXPECT_EQ(player->GetPointsProtected(), 16);
    EXPECT_EQ(player->GetPointsUi(), "16");
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 1}, {35, 36}, {-20, 16}}));
    // Each booking is one update: the entry, today's report addition and the new total together.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"UpdatePaths:", "UpdatePaths:", "UpdatePaths:"}));
    // The report node is keyed by day and then by category, and the category is derived from the
    // gain key: "pix_transfer_ab12" is reported under "pix_transfer".
    const std::string day = CloudDB::ReportDayKey(CloudDB::Today());
    // The report is sent as an increment, so several bookings on one day add up, while the player
    // total is sent as an absolute value. The equality also proves that no further path is
    // written.
    EXPECT_EQ(schema->calls.back().value,
              (nlohmann::json{{"extract_points/uid/data_extract/pix_transfer_ab12",
                               {{"point_received", -20},
                                {"date", platform::ICloudDatabase::ServerTimestamp()},
                                {"desc", "Transferência Pix"}}},
                              {"report_daily_points/" + day + "/pix_transfer/uid",
                               platform::ICloudDatabase::Increment(-20)},
                              {"players/uid/mirel_points", 16},
                              {"players/uid/updated_at", platform::ICloudDatabase::ServerTimestamp()}}));
    auto ledger = player->GetExtractPoints();
    EXPECT_EQ(ledger.data_extract.at("confirmed_email").desc, "Confirmação do email");
    // The local entry keeps the timestamp placeholder, because the real time is filled in by the
    // server when the write lands.
    EXPECT_EQ(ledger.data_extract.at("level_1").date, platform::ICloudDatabase::ServerTimestamp());
    for (auto& segment : player->encryptExtract->Segments()) // never in clear
        EXPECT_EQ(segment.find("level_1"), std::string::npos);
    EXPECT_FALSE(player->encryptExtract->Segments().empty());
}

TEST_F(RecordsTest, ARepeatedOrUnsafeGainKeyIsRefusedAndChangesNothing) {
    player->SetPointsDB(1, "level_5", "");
    // Drops the booking made as setup, so an empty list at the end means that none of the refused
    // ones wrote anything.
    schema->calls.clear();
    int raised = 0;
    KovaltoEvents::OnPointsReceivedEvent.Subscribe([&](const auto&) { ++raised; });
    // The gain key is the identity of an award. A second booking is refused even with other points
    // and another description, and the total stays 1 rather than 51.
    player->SetPointsDB(50, "level_5", "again");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ja obteve esses pontos antes!"));
    // A key that would name another node of the tree (an invite code from a link, say).
    player->SetPointsDB(40, "i_was_indicated_../../players/x", "");
    // An empty key is refused as well, since it would not name an entry under data_extract.
    player->SetPointsDB(40, "", "");
    EXPECT_EQ(player->GetPoints(), 1);
    EXPECT_EQ(player->GetExtractPoints().data_extract.size(), 1u);
    EXPECT_TRUE(schema->calls.empty());
    EXPECT_EQ(raised, 0);
}

TEST_F(RecordsTest, SingleFieldMethodsWriteOnlyWhenTheValueChanges) {
    // Counts how often the listener runs over all the calls below; exactly one is expected.
    int invited = 0;
    Player::OnLevelInvited().AddListener([&] { ++invited; });
    player->SetLastLevelDB(0); // unchanged
    player->SetLevelStarDB(3, 2);
    player->SetLevelStarDB(3, 2); // same stars
    // A different value is written even when it is lower, so the stars reflect the latest result
    // rather than the best one.
    player->SetLevelStarDB(3, 1); // fewer stars overwrite
    player->SetLastLevelDB(4);
    EXPECT_EQ(player->SetLifesDB(-1), -1);
    EXPECT_EQ(invited, 1);
    EXPECT_EQ(player->GetLevelStar(3), 1);
    // A level without a stored entry reads as 0 stars.
    EXPECT_EQ(player->GetLevelStar(9), 0);
    // Six setter calls produce four writes: the unchanged level and the repeated stars send
    // nothing.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"UpdateLevelStars:3", "UpdateLevelStars:3",
                                               "UpdatePlayerinfo:last_level", "UpdatePlayerinfo:lifes"}));

    auto client = std::make_shared<Client_Model>();
    client->SetId("uid");
    // The client fields go through UpdateUserinfo, a different node from the player's
    // UpdatePlayerinfo, so the list is restarted for them.
    schema->calls.clear();
    client->SetIdPhotoAvatarDB(4);
    client->SetActiveUserDB(false);
    client->SetDeviceIdDB("device-9");
    EXPECT_EQ(Ops(), (std::vector<std::string>{"UpdateUserinfo:id_photo_avatar",
                                               "UpdateUserinfo:is_active_user", "UpdateUserinfo:device_id"}));
}

TEST_F(RecordsTest, StoredFormsFollowTheRecordRules) {
    // Must be set before the Client_Model is built, because a new model takes its device_id from
    // here.
    engine::Application::deviceUniqueIdentifier = "phone-A";
    Client_Model client;
    EXPECT_EQ(client.device_id, "phone-A");
    nlohmann::json c = client;
    // An unset name is still written, as null, whereas id is left out of the stored form
    // altogether.
    EXPECT_TRUE(c["fullname"].is_null());
    EXPECT_FALSE(c.contains("id"));
    EXPECT_EQ(c["is_active_user"], true);

    // is_generated_code is not stored state but follows from having an invite code. The read below
    // shows the same: the text says false, yet the code "77" makes it true.
    player->invited_code = "0123456789";
    player->level_stars["level_2"] = LevelStar(3);
    nlohmann::json p = *player;
    EXPECT_EQ(p["is_generated_code"], true);
    EXPECT_EQ(p["level_stars"], nlohmann::json::parse(R"({"level_2":{"star":3}})"));
    // The encrypted ledger holder and the id stay out of the player's JSON.
    EXPECT_FALSE(p.contains("id") || p.contains("encryptExtract"));
    EXPECT_TRUE(p["rate_us"].is_null());

    // Reading ignores is_generated_code and "ip"; absent keys keep their defaults.
    auto back =
        nlohmann::json::parse(
            R"({"is_generated_code":false,"ip":"1.2.3.4","mirel_points":10.0,"invited_code":"77","created_at":1700000000000})")
            .get<Player>();
    // A total written as 10.0 is accepted because it is a whole number.
    EXPECT_EQ(back.mirel_points, 10);
    EXPECT_EQ(back.invited_code, "77");
    EXPECT_TRUE(back.is_generated_code());
    EXPECT_EQ(back.invited_by_code, "");
    EXPECT_EQ(back.created_at, 1700000000000);

    // A read record holds only its own device: a missing device_id is no device.
    auto stored = nlohmann::json::parse(R"({"fullname":"Ana"})").get<Client_Model>();
    // deviceUniqueIdentifier is still "phone-A" here, so the default a new model gets must not
    // leak into a record that was read.
    EXPECT_FALSE(stored.device_id.has_value());
    // A wrong type raises an exception instead of falling back to the default; the default is for
    // absent keys.
    EXPECT_THROW(nlohmann::json::parse(R"({"id_photo_avatar":"x"})").get<Client_Model>(),
                 nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json("text").get<Client_Model>(), nlohmann::json::exception);
}

TEST_F(RecordsTest, GainKeysFallIntoTheirReportCategories) {
    // Known patterns are matched first, in a fixed order, and also when nothing follows the
    // prefix. An unlisted key falls back to the text before its first underscore or space,
    // whichever comes first, so both "abc_def ghi" and "abc def_ghi" give "abc". The empty key
    // gives an empty category.
    struct Case {
        std::string key, category;
    } cases[] = {
        {"level_12", "normal_level"},
        {"level_", "normal_level"},
        {"level_ABCDEFGHIJKLMNOPQRSTUVWXYZa", "random_level"},
        {"offerwall_7", "offerwall"},
        {"offerwall_level_3", "offerwall"}, // list order decides
        {"pix_transfer_ab12", "pix_transfer"},
        {"i_was_indicated_123", "user_indication"},
        {"i_was_indicated_", "user_indication"},
        {"confirmed_email", "confirmed_email"},
        {"daily_challenge_9", "daily_challenge"},
        {"pagina_bonus", "bonus"},
        {"abc_def ghi", "abc"},
        {"abc def_ghi", "abc"},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(CloudDB::TypeConverter(c.key), c.category) << c.key;
}

TEST_F(RecordsTest, ReportDaysAreThePhonesLocalCalendarDays) {
    engine::WallClock::SetZone("America/Sao_Paulo"); // UTC-3
    // 2026-01-02 01:30 UTC is still 2026-01-01 on the phone.
    int64_t instant = 1767317400000;
    // Days are counted from 1970-01-01 in local time. 01:30 UTC less three hours is 22:30 on the
    // previous date, which is day 20454.
    EXPECT_EQ(CloudDB::LocalDayOf(instant), 20454);
    // The key is the day number times 86400000, so it is midnight UTC of the local date, not the
    // phone's own midnight: 20454 * 86400000 = 1767225600000.
    EXPECT_EQ(CloudDB::ReportDayKey(20454), "1767225600000");
    // Two hours later it is 03:30 UTC and 00:30 on the phone, just past local midnight, so the day
    // moves on by one.
    EXPECT_EQ(CloudDB::LocalDayOf(instant + 2 * 3600 * 1000), 20455);
    EXPECT_EQ(CloudDB::ReportDayKey(0), "0");
}

} // namespace

namespace {

using namespace Kovalto::DataBase;

// The text must survive a round trip for each kind of entry: a placeholder date, a real date, a
// null date, and keys or descriptions containing quotes, backslashes, a newline and a control
// character.
TEST(LedgerJsonTest, TheLedgerTextReadsBackWhateverItHolds) {
    ExtractPoints ledger;
    ledger.data_extract.emplace("level_1", ExtractData(1, "")); // placeholder date, not yet stamped
    ledger.data_extract.emplace("pix_transfer_9f",
                                ExtractData(-300, "Transferência Pix", int64_t(1767225600000)));
    ledger.data_extract.emplace("odd \"key\"\\\n\x01", ExtractData(7, "tab\there \"quoted\"", nullptr));
    std::string text = LedgerJson::Write(ledger);
    // Ordinary JSON with the general serializer's members...
    auto tree = nlohmann::json::parse(text);
    EXPECT_EQ(
        tree["data_extract"]["pix_transfer_9f"],
        (nlohmann::json{{"point_received", -300}, {"date", 1767225600000}, {"desc", "Transferência Pix"}}));
    EXPECT_EQ(tree.get<ExtractPoints>().data_extract.size(), 3u);
    // ...read back whole, by the fast path and by the general one alike.
    for (const std::string& t : {text, tree.dump(2)}) {
        ExtractPoints back = LedgerJson::Read(t);
        ASSERT_EQ(back.data_extract.size(), 3u);
        // 1 - 300 + 7 = -292.
        EXPECT_EQ(back.GetSumPointsExtract(), -292);
        EXPECT_EQ(back.data_extract.at("level_1").date, platform::ICloudDatabase::ServerTimestamp());
        EXPECT_EQ(back.data_extract.at("odd \"key\"\\\n\x01").desc, "tab\there \"quoted\"");
        // A null date stays null and is not turned into the timestamp placeholder.
        EXPECT_TRUE(back.data_extract.at("odd \"key\"\\\n\x01").date.is_null());
        EXPECT_EQ(back.data_extract.at("pix_transfer_9f").date, 1767225600000);
    }
    // A null or missing ledger reads as empty, but a value of the wrong type or broken text
    // throws, so damaged data is not mistaken for an empty ledger.
    EXPECT_TRUE(LedgerJson::Read(R"({"data_extract":null})").data_extract.empty());
    EXPECT_TRUE(LedgerJson::Read("{}").data_extract.empty());
    EXPECT_THROW(LedgerJson::Read(R"({"data_extract":{"a":{"point_received":"x"}}})"),
                 nlohmann::json::exception);
    EXPECT_THROW(LedgerJson::Read("{"), nlohmann::json::exception);
}

} // namespace

#include "src/database/DailyAnswer.h"
#include "src/database/InviteCode.h"
#include "src/database/OfferWallData.h"
#include "src/database/SavePoints.h"

namespace {

TEST_F(RecordsTest, ProducersPayUnderTheirKeysWithTheMultiplierCutToAWholeNumber) {
    Kovalto::Networking::DailyChallengeData challenge;
    challenge.id = 9;
    challenge.points = 10;
    challenge.title = "Desafio";
    Kovalto::Networking::Campaign campaign;
    campaign.id = 7;
    campaign.points = 30;
    campaign.description = "Instale o app";
    float multiplier = 2.5f;
    // The source is a function, asked again for each payment, so changing the local variable is
    // enough to change the multiplier.
    PointsMultiplier::SetSource([&] { return multiplier; });

    // All four producers are built while the multiplier is 2.5. What they pay still depends on its
    // value when they reach SetPointsDB.
    SaveDailyChallengePoints daily(challenge);
    SaveOfferwallPointsData offer(campaign);
    SaveLevelPoints level("abc", 3);
    SaveConfirmedEmail email;
    player->SetPointsDB(daily);
    multiplier = 1.5f; // read when paid
    player->SetPointsDB(offer);
    player->SetPointsDB(level);
    player->SetPointsDB(email);
    auto ledger = player->GetExtractPoints().data_extract;
    // The multiplier is cut before multiplying: 2.5 becomes 2 and 10 * 2 = 20, where cutting the
    // product would give 25.
    EXPECT_EQ(ledger.at("daily_challenge_9").point_received, 20);
    EXPECT_EQ(ledger.at("daily_challenge_9").desc, "Desafio");
    // Paid at 1.5, which is cut to 1, so 30 stays 30. Had the multiplier been fixed at
    // construction, this would be 60.
    EXPECT_EQ(ledger.at("offerwall_7").point_received, 30);
    EXPECT_EQ(ledger.at("offerwall_7").desc, "Instale o app");
    EXPECT_EQ(ledger.at("level_abc").point_received, 3);
    EXPECT_EQ(ledger.at("confirmed_email").point_received, 35);
    EXPECT_EQ(ledger.at("confirmed_email").desc, "Confirmação do email");
    // 20 + 30 + 3 + 35 = 88.
    EXPECT_EQ(player->GetPoints(), 88);
}

TEST_F(RecordsTest, SmallRecordsKeepTheirStoredKeys) {
    EXPECT_EQ(nlohmann::json(InviteCode("u2")),
              (nlohmann::json{{"id", "u2"}, {"is_invited", true}, {"created_at", {{".sv", "timestamp"}}}}));
    EXPECT_EQ(nlohmann::json(DailyAnswer(4, false))["user_answer"], false);
    Kovalto::Networking::Campaign c;
    c.id = 3;
    c.title = "T";
    nlohmann::json stored = OfferWallData(c);
    // The stored key really is spelled "campaing", and reading uses the same spelling, so
    // correcting it on one side would lose the campaign.
    EXPECT_EQ(stored["campaing"]["id"], 3);
    EXPECT_TRUE(stored.contains("updated_at"));

    // Campaigns 1 and 3 come back as an array with nulls at 0 and 2; an object reads the same.
    nlohmann::json array = {{"offerwall_data", {nullptr, stored, nullptr, stored}}};
    auto fromArray = array.get<OfferWallUserId>();
    EXPECT_EQ(fromArray.offerwall_data.size(), 2u);
    // Two entries in total, found under 1 and 3, show that the positions were kept and not
    // renumbered.
    EXPECT_EQ(fromArray.offerwall_data.count(1) + fromArray.offerwall_data.count(3), 2u);
    // In the object form the ids are text, so "12" has to be converted to the number 12.
    nlohmann::json object = {{"offerwall_data", {{"12", stored}}}};
    EXPECT_EQ(object.get<OfferWallUserId>().offerwall_data.at(12).campaing.title, "T");
}

} // namespace

namespace {

TEST_F(RecordsTest, ABookingCarriesWritesThatMustLandWithItAndRefusesOnesOverItsOwnPaths) {
    // Gives the player 100 points, so the request for 60 below leaves 40.
    player->SetPointsDB(100, "offerwall_1", "");
    schema->calls.clear();
    const nlohmann::json request = {{"pix_key", "ana@example.com"}, {"points", 60}};
    // The extra path travels in the same update as the booking, so the request and the deduction
    // cannot land one without the other. The return value tells the caller whether it was booked.
    EXPECT_TRUE(player->SetPointsDB(-60, "pix_transfer_ab", "Transferência Pix",
                                    {{"pix_requests/uid/r1", request}}, nullptr));
    ASSERT_EQ(Ops(), std::vector<std::string>{"UpdatePaths:"});
    // Refers into the recorded call, so it must not be used once the list is cleared below.
    const nlohmann::json& sent = schema->calls[0].value;
    // Four paths belong to the booking itself (entry, report, total and updated_at), and the fifth
    // is the extra one.
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent["pix_requests/uid/r1"], request);
    EXPECT_EQ(sent["players/uid/mirel_points"], 40);
    EXPECT_EQ(sent["extract_points/uid/data_extract/pix_transfer_ab"]["point_received"], -60);

    // Refused before anything changes: a repeated key, or an extra write on the booking's own nodes.
    schema->calls.clear();
    // The conflict check covers more than equal paths: "players/uid" is a parent of the total and
    // would replace it, and the ".../pix_transfer_cd/desc" path lies inside the new entry. The
    // first case has a harmless path and fails on its repeated key alone.
    struct Case {
        const char* key;
        const char* extraPath;
    } refused[] = {{"pix_transfer_ab", "pix_requests/uid/r2"},
                   {"pix_transfer_cd", "players/uid/mirel_points"},
                   {"pix_transfer_cd", "players/uid"},
                   {"pix_transfer_cd", "extract_points/uid/data_extract/pix_transfer_cd/desc"}};
    for (auto& c : refused)
        EXPECT_FALSE(player->SetPointsDB(-1, c.key, "", {{c.extraPath, 1}}, nullptr)) << c.extraPath;
    EXPECT_TRUE(schema->calls.empty());
    EXPECT_EQ(player->GetPoints(), 40);
    // Still the two entries booked above, so the refused bookings left nothing behind in the
    // ledger.
    EXPECT_EQ(player->GetExtractPoints().data_extract.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "would overwrite"));
}

TEST_F(RecordsTest, LedgerEntriesWhoseNumbersDoNotFitAreLeftOutAtRead) {
    // Points must be whole and within int, and a date must also be in range. 7.0 passes and 1.5
    // does not, and a missing date or description is no reason to refuse. A bad entry is left out
    // on its own while the others are still read.
    struct Case {
        const char* entry;
        bool kept;
    } cases[] = {
        {R"({"point_received":2147483647,"date":1767225600000,"desc":""})", true},
        {R"({"point_received":-2147483648})", true},
        {R"({"point_received":7.0})", true},
        {R"({"point_received":2147483648})", false},
        {R"({"point_received":-2147483649})", false},
        {R"({"point_received":1e300})", false},
        {R"({"point_received":1.5})", false},
        {R"({"point_received":1767317400000})", false}, // a server timestamp as points
        {R"({"point_received":1,"date":1e300})", false},
        {R"({"point_received":1,"date":-1e17})", false},
    };
    // Entry i is stored under "k" plus i, which links each case to its result and to its log line.
    nlohmann::json entries = nlohmann::json::object();
    for (size_t i = 0; i < std::size(cases); ++i)
        entries["k" + std::to_string(i)] = nlohmann::json::parse(cases[i].entry);
    nlohmann::json stored = {{"data_extract", entries}};
    // As read from the database, and through the holder's own codec.
    for (ExtractPoints ledger : {stored.get<ExtractPoints>(), LedgerJson::Read(stored.dump())}) {
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(ledger.data_extract.count("k" + std::to_string(i)), cases[i].kept ? 1u : 0u) << cases[i].entry;
        // The kept entries are the two int limits and 7: 2147483647 - 2147483648 + 7 = 6.
        EXPECT_EQ(ledger.GetSumPointsExtract(), 6);
    }
    // Each dropped entry is logged by key, and kept ones must not be, so a loss of points can be
    // traced.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Ledger entry \"k" + std::to_string(i) + "\" refused"),
                  !cases[i].kept)
            << cases[i].entry;
}

TEST_F(RecordsTest, ABookingThatWouldTakeTheTotalOutOfTheIntRangeIsRefused) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    int raised = 0;
    KovaltoEvents::OnPointsReceivedEvent.Subscribe([&](const auto&) { ++raised; });
    // Builds a ledger directly, without booking, so its sum may lie outside the int range. The
    // index in the key keeps equal values from colliding.
    auto ledgerOf = [](std::vector<int> points) {
        ExtractPoints l;
        for (size_t i = 0; i < points.size(); ++i)
            l.data_extract.emplace("offerwall_" + std::to_string(i), ExtractData(points[i], "", int64_t(0)));
        return l;
    };
    // What counts is the resulting total, not the points alone. Two kMax entries sum to
    // 4294967294, so taking off 1 is still out of range and refused. Adding two kMin entries
    // brings the sum to -2, and -3 is booked although partial sums exceed int.
    struct Case {
        std::vector<int> ledger;
        int points;
        bool booked;
    } cases[] = {
        {{kMax - 1}, 1, true},        {{kMax}, 1, false},           {{kMin + 1}, -1, true},
        {{kMin}, -1, false},          {{kMax, kMax}, -1, false},    {{kMax, kMax, kMin, kMin}, -1, true},
    };
    for (auto& c : cases) {
        // The stored total is set to 5, which matches none of the ledgers, so it shows whether a
        // booking replaced it or a refusal left it alone.
        player->SetExtractPoints(ledgerOf(c.ledger)).SetMirelPoints(5);
        schema->calls.clear();
        raised = 0;
        player->SetPointsDB(c.points, "pix_transfer_x", "");
        const int64_t sum = ledgerOf(c.ledger).GetSumPointsExtract();
        // GetPointsProtected follows the ledger even where the sum does not fit an int, while
        // GetPoints returns the stored total; after a refusal the two can therefore differ.
        EXPECT_EQ(player->GetPointsProtected(), c.booked ? sum + c.points : sum) << sum << " " << c.points;
        EXPECT_EQ(player->GetPoints(), c.booked ? int(sum + c.points) : 5);
        EXPECT_EQ(schema->calls.size(), c.booked ? 1u : 0u);
        EXPECT_EQ(raised, c.booked ? 1 : 0);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Points booking refused"));

    // Producers multiply outside numbers: a product or a multiplier beyond the range pays nothing.
    player->SetExtractPoints(ExtractPoints{}).SetMirelPoints(0);
    float multiplier = 4;
    PointsMultiplier::SetSource([&] { return multiplier; });
    // 2^30 times 4 is 2^32, one of the products that would wrap to 0 in 32 bits, so the check has
    // to happen in a wider type.
    SaveLevelPoints big("big", 1 << 30);
    player->SetPointsDB(big);
    // None of these can be converted to an int: in C++ such a conversion is undefined, so the
    // range must be tested on the float first. The ledger has no entry "one" at any point, so a
    // repeated key cannot be the reason for the refusal.
    for (float m : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        multiplier = m;
        SaveLevelPoints one("one", 1);
        player->SetPointsDB(one);
    }
    EXPECT_TRUE(player->GetExtractPoints().data_extract.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The points multiplier is out of range"));
}

TEST_F(RecordsTest, NumbersARecordCannotHoldAreRefused) {
    // The total is recomputed from the ledger by the next booking: one out of range is left at 0.
    for (const char* total : {"1e300", "2147483648", "-2147483649", "1767317400000", "0.5"}) {
        // Only the total is reset to 0; the rest of the record, here lifes, is still read. Even
        // 0.5 is refused, since a total must be whole.
        auto p = nlohmann::json::parse(std::string(R"({"lifes":3,"mirel_points":)") + total + "}").get<Player>();
        EXPECT_EQ(p.mirel_points, 0) << total;
        EXPECT_EQ(p.lifes, 3) << total;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Stored points total refused"));
    // Other numbers beyond their field make the record unreadable; fractions are cut as before.
    EXPECT_THROW(nlohmann::json::parse(R"({"last_level":1e300})").get<Player>(), nlohmann::json::exception);
    // Unlike the total, these fields cannot be rebuilt from other data, so an out-of-range value
    // throws instead of becoming 0.
    EXPECT_THROW(nlohmann::json::parse(R"({"lifes":-3000000000})").get<Player>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"star":1e10})").get<LevelStar>(), nlohmann::json::exception);
    // Outside the total, a fraction within range is cut toward zero, so 2.7 gives 2.
    EXPECT_EQ(nlohmann::json::parse(R"({"lifes":2.7,"mirel_points":12.0})").get<Player>().lifes, 2);
    // The largest int itself is still accepted; the refusals above start at the next number.
    EXPECT_EQ(nlohmann::json::parse(R"({"mirel_points":2147483647})").get<Player>().mirel_points, 2147483647);
}

} // namespace
