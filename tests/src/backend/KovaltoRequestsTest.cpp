/*
 * Runs the backend operations against a loopback server and checks the path, the decoded query and
 * the reported result. A table describes each operation once: how to start it, what it must send,
 * and whether its reply is read. Callback adapters reduce the different result types to one
 * outcome, which the fixture waits for and returns. The same table is then run with a good reply,
 * with several kinds of failure, and with blank remote templates. A new row is picked up by these
 * loops, but a row with a remote key also changes the count expected at the end of the
 * blank-template test.
 */
#include "src/backend/KovaltoRequests.h"
#include "src/storage/MirelData.h"
#include "tests/support/BackendFixture.h"

using namespace Kovalto::Networking;
using Kovalto::Data::MirelData;
using Query = std::vector<std::pair<std::string, std::string>>;

namespace {

// What an operation reported, whatever its record type.
struct Outcome {
    // A count rather than a flag, so that an operation reporting twice is noticed.
    int calls = 0;
    // Starts as a state no finished request is expected to report, so an unset status cannot pass
    // for a result.
    RequestStatus status = RequestStatus::InProgress;
    bool isSuccess = false;
    std::optional<bool> success; // the reply's own `success`, when there is a record that has one
    std::string error;
};

// Picks the way to read the flag at compile time. A record with a success member gives that
// member; a dictionary gives true only if its "success" entry equals true, so a missing entry
// counts as false; other types give no value.
template <class T> std::optional<bool> SuccessOf(const T& record) {
    if constexpr (requires { record.success; }) return record.success;
    else if constexpr (std::is_same_v<T, ServerRequests::Dictionary>) {
        auto it = record.find("success");
        return it != record.end() && it->second == true;
    } else return std::nullopt;
}

// The callback keeps a reference to the outcome, which must therefore outlive the request. Run
// meets this by waiting for the task to end before it returns.
template <class T> KovaltoRequests::Callback<T> Into(Outcome& o) {
    return [&o](ServerResult<T> r) {
        ++o.calls;
        o.status = r.status;
        o.isSuccess = r.isSuccess;
        o.error = r.error;
        // Without a parsed record the flag stays empty, which keeps "no usable reply" distinct
        // from "the reply said false".
        if (r.result) o.success = SuccessOf(*r.result);
    };
}

// For operations that report no record: success is never filled in, and their rows are marked as
// not typed.
KovaltoRequests::BaseCallback IntoBase(Outcome& o) {
    return [&o](ServerResultBase r) {
        ++o.calls;
        o.status = r.status;
        o.isSuccess = r.isSuccess;
        o.error = r.error;
    };
}

// Player-typed text that must arrive as one value each.
const std::string kName = "Zé & Ana?x=1#frag";
// Sent unescaped, the ampersand would end the email and add a second device_id to the query.
const std::string kEmail = "a+b@x.com&device_id=other";
// The outer spaces must survive without trimming, and the slashes and the bare percent sign must
// not be taken for path or escape syntax.
const std::string kKey = "  /../ 100% ";
// A raw plus sign is commonly decoded as a space in a query, so it has to be escaped to arrive
// intact.
const std::string kPhone = "+55 (11) 9 8765-4321";

// Fills the whole form with values that differ from each other, so a field sent under the wrong
// name shows up. Several hold accents, an ampersand or a hash to exercise the escaping as well.
UserForm User() {
    UserForm u;
    u.name = kName;
    u.email = kEmail;
    u.bith_date = "31/12/1990";
    u.cep = "01001-000";
    u.gender = "F";
    u.phone = kPhone;
    u.address = "Rua A, 10 & B";
    u.number = "10";
    u.reference_point = "perto #1";
    u.complement = "apto 2";
    u.city = "São Paulo";
    u.country = "BR";
    u.neighborhood = "Sé";
    u.state = "SP";
    return u;
}

PixUser Pix() {
    PixUser p;
    // Assigns only the inherited form part; the Pix fields are set afterwards.
    static_cast<UserForm&>(p) = User();
    p.keyType = KeyType::PhoneNumber;
    p.key = kKey;
    return p;
}

PayPalUser PayPal() {
    PayPalUser p;
    static_cast<UserForm&>(p) = User();
    // Differs from the form's own email, so swapping the two addresses would fail the comparison.
    p.email_paypal = "pp+x@y.com?a=b";
    return p;
}

// One operation with everything it is expected to send. The expectations are written out by hand
// rather than derived from the code under test.
struct Case {
    const char* name;
    // Receives the outcome at each call instead of owning one, so the same row can be started
    // again for every kind of reply.
    std::function<KovaltoRequests::TaskRef(Outcome&)> start;
    const char* path;
    // Holds ordered pairs, not a map: the order of parameters is compared too, and a repeated name
    // would be seen.
    Query query;
    const char* remoteKey = nullptr; // the remote parameter of a remote-configured operation
    bool typed = true;               // false: the reply body is not read
};

using K = KovaltoRequests;
// The device parameter that opens the query of most operations without a remote template.
const Query kDevice{{"device_id", "device-1"}};
Query Player() { return {{"user_id", "player-7"}, {"game_code", "mirel"}}; }
// Takes the first list by value, so shared lists such as kDevice are not changed. The second list
// goes after it, which keeps the order the comparison needs.
Query Plus(Query a, const Query& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Shared by both withdrawals. They are started with 12.5f and must send it with two decimals, as
// 12.50, whereas the points gain operation sends the same number as 12.5.
Query Withdrawal() {
    return Plus(Player(), {{"value", "12.50"}, {"key_type", "PhoneNumber"}, {"key", kKey}, {"name", kName},
                           {"email", kEmail}, {"phone", kPhone}});
}

std::vector<Case> Cases() {
    // The closing parameters common to the two Pix operations, which differ in path and in how
    // they name the amount.
    const Query form{{"cep", "01001-000"}, {"state", "SP"}, {"phone", kPhone}};
    return {
        {"UserCheckConfirmEmail", [](Outcome& o) { return K::UserCheckConfirmEmail(Into<ConfirmEmail>(o)); },
         "/api/user/confirm-email", kDevice},
        {"GetOfferWall", [](Outcome& o) { return K::GetOfferWall(Into<OfferWall>(o)); }, "/api/offerwall",
         {{"device_id", "mirelofferwall"}}},
        {"OfferWallSetAnswer",
         [](Outcome& o) {
             // Sets just the two fields that the expected query carries.
             Campaign c;
             c.id = 7;
             c.points = 30;
             return K::OfferWallSetAnswer(c, IntoBase(o));
         },
         "/api/offerwall/answer", Plus(kDevice, {{"campaign_id", "7"}, {"points", "30"}}), nullptr, false},
        {"UserRegister", [](Outcome& o) { return K::UserRegister(User(), Into<BaseRequest>(o)); }, "/api/user/register",
         Plus(kDevice, {{"name", kName}, {"email", kEmail}, {"cep", "01001-000"}, {"bith_date", "31/12/1990"},
                        {"gender", "F"}})},
        {"GetPointsExtract", [](Outcome& o) { return K::GetPointsExtract(Into<ExtractPoints>(o)); },
         "/api/points/extract", kDevice},
        {"GetDailyChallenge", [](Outcome& o) { return K::GetDailyChallenge(Into<ChallengeData>(o)); },
         "/api/challenge/daily", kDevice},
        {"SetAnswerDailyChallenge",
         [](Outcome& o) {
             // The caller gives the reference and the points; the "answered" parameter in the
             // expected query is added by the operation itself.
             ChallengeData c;
             c.reference_id = 42;
             return K::SetAnswerDailyChallenge(c, 15, Into<BaseRequest>(o));
         },
         "/api/challenge/daily/answer",
         Plus(kDevice, {{"reference_id", "42"}, {"action_points", "15"}, {"answered", "1"}})},
        {"GetDailyChallenges", [](Outcome& o) { return K::GetDailyChallenges(Into<DailyChallenges>(o)); },
         "/api/challenge/daily/list", {}},
        {"GenerateInviteCode", [](Outcome& o) { return K::GenerateInviteCode(Into<ResultGenerateInviteCode>(o)); },
         "/api/invite/code", kDevice},
        {"GetIndications", [](Outcome& o) { return K::GetIndications(Into<MemberGetMemberStatus>(o)); },
         "/api/invite/indications", kDevice},
        {"SetIndication", [](Outcome& o) { return K::SetIndication("AB12&x=1", Into<BaseRequest>(o)); },
         "/api/invite/indication", Plus(kDevice, {{"indicated_by_code", "AB12&x=1"}, {"invite_code", "1234567890"}})},
        {"GetStatusInserCode", [](Outcome& o) { return K::GetStatusInserCode(Into<StatusInserCode>(o)); },
         "/api/invite/status", kDevice},
        {"SetFormPaypal", [](Outcome& o) { return K::SetFormPaypal(PayPal(), 1500, true, Into<ResultTradePoints>(o)); },
         "/api/cashout/paypal",
         Plus(kDevice, {{"name", kName}, {"email_paypal", "pp+x@y.com?a=b"}, {"email", kEmail}, {"cep", "01001-000"},
                        {"state", "SP"}, {"phone", kPhone}, {"country", "BR"}, {"points_to_trade", "1500"}})},
        {"SetFormPixTradePoints",
         [](Outcome& o) { return K::SetFormPixTradePoints(Pix(), "1500", Into<ResultTradePoints>(o)); },
         "/api/cashout/pix/points",
         Plus(Plus(kDevice, {{"name", kName}, {"points_to_trade", "1500"}, {"email", kEmail},
                             {"key_type", "PhoneNumber"}, {"key", kKey}}),
              form)},
        {"SetFormPixIndication", [](Outcome& o) { return K::SetFormPixIndication(Pix(), "12.50", Into<BaseRequest>(o)); },
         "/api/cashout/pix/indication",
         Plus(Plus(kDevice, {{"name", kName}, {"money_to_trade", "12.50"}, {"email", kEmail},
                             {"key_type", "PhoneNumber"}, {"key", kKey}}),
              form)},
        {"StatusProduct",
         [](Outcome& o) {
             Product p;
             p.id = 3;
             return K::StatusProduct(p, Into<Kovalto::Networking::StatusProduct>(o));
         },
         "/api/products/status", Plus(kDevice, {{"product_id", "3"}})},
        {"SetFormProduct",
         [](Outcome& o) {
             // The product supplies only its id and price here, and the contact and address
             // parameters come from the user form.
             Product p;
             p.id = 3;
             p.price = 850;
             return K::SetFormProduct(p, User(), Into<ServerRequests::Dictionary>(o));
         },
         "/api/products/form",
         Plus(kDevice, {{"name", kName}, {"email", kEmail}, {"phone", kPhone}, {"product_id", "3"}, {"price", "850"},
                        {"address", "Rua A, 10 & B"}, {"number", "10"}, {"city", "São Paulo"}, {"neighborhood", "Sé"},
                        {"state", "SP"}, {"cep", "01001-000"}, {"reference_point", "perto #1"},
                        {"complement", "apto 2"}})},
        {"SetTransferPoints", [](Outcome& o) { return K::SetTransferPoints(25, IntoBase(o)); }, "/api/points/transfer",
         Plus(kDevice, {{"last_level", "12"}, {"points", "25"}}), nullptr, false},
        {"SynchronizeUser", [](Outcome& o) { return K::SynchronizeUser(IntoBase(o)); }, "/api/user/synchronize",
         Plus(kDevice, {{"last_level", "12"}, {"points", "1340"}, {"invite_code", "1234567890"},
                        {"latest_day_reward", "4"}}),
         nullptr, false},
        {"SynchronizePointsWithUser",
         [](Outcome& o) { return K::SynchronizePointsWithUser(Into<ResultVerifyUserPoints>(o)); }, "/api/points/verify",
         kDevice},
        {"SynchronizePointsGain",
         [](Outcome& o) { return K::SynchronizePointsGain("paypal_exchange", 12.5f, Into<ResultPointsGain>(o)); },
         "/api/points/gain", Plus(kDevice, {{"type_event", "paypal_exchange"}, {"points", "12.5"}})},

        {"UserBeeleads",
         [](Outcome& o) { return K::UserBeeleads(kEmail, kName, "F", "31/12/1990", kPhone, Into<BaseRequest>(o)); },
         "/api/leads",
         {{"email", kEmail}, {"name", kName}, {"gender", "F"}, {"birth_date", "31/12/1990"}, {"phone", kPhone}},
         "BeeleadsUrl"},
        {"CreateCheckInOrWatchAndEarnUser",
         [](Outcome& o) {
             return K::CreateCheckInOrWatchAndEarnUser("player-7",
                                                       Into<Kovalto::Networking::CreateCheckInOrWatchAndEarnUser>(o));
         },
         "/api/rewards/user", Player(), "CreateCheckInOrWatchAndEarnUser"},
        {"GetCheckIn", [](Outcome& o) { return K::GetCheckIn("player-7", Into<CheckIn>(o)); }, "/api/checkin", Player(),
         "GetCheckInURL"},
        {"SetCheckIn",
         [](Outcome& o) { return K::SetCheckIn("player-7", 7, 3, Into<Kovalto::Networking::SetCheckIn>(o)); },
         "/api/checkin/set", Plus(Player(), {{"check_in_days", "7"}, {"current_day", "3"}}), "SetCheckInURL"},
        {"GetBalanceCheckIn", [](Outcome& o) { return K::GetBalanceCheckIn("player-7", Into<BalanceCheckIn>(o)); },
         "/api/checkin/balance", Player(), "GetBalanceCheckIn"},
        {"WithdrawCheckIn",
         [](Outcome& o) {
             return K::WithdrawCheckIn("player-7", kName, kEmail, KeyType::PhoneNumber, kKey, kPhone, 12.5f,
                                       Into<Kovalto::Networking::WithdrawCheckIn>(o));
         },
         "/api/checkin/withdraw", Withdrawal(), "WithdrawCheckIn"},
        {"GetWatchAndEarn", [](Outcome& o) { return K::GetWatchAndEarn("player-7", Into<WatchAndEarn>(o)); },
         "/api/watch", Player(), "GetWatchAndEarn"},
        {"SetWatchAndEarnSeen",
         [](Outcome& o) {
             return K::SetWatchAndEarnSeen("player-7", Into<Kovalto::Networking::SetWatchAndEarnSeen>(o));
         },
         "/api/watch/seen", Player(), "SetWatchAndEarnSeen"},
        {"RescueWatchAndEarn",
         [](Outcome& o) { return K::RescueWatchAndEarn("player-7", Into<Kovalto::Networking::RescueWatchAndEarn>(o)); },
         "/api/watch/rescue", Player(), "RescueWatchAndEarn"},
        {"GetBalanceWatchAndEarn",
         [](Outcome& o) { return K::GetBalanceWatchAndEarn("player-7", Into<BalanceWatchAndEarn>(o)); },
         "/api/watch/balance", Player(), "GetBalanceWatchAndEarn"},
        {"WithdrawWatchAndEarn",
         [](Outcome& o) {
             return K::WithdrawWatchAndEarn("player-7", kName, kEmail, KeyType::PhoneNumber, kKey, kPhone, 12.5f,
                                            Into<Kovalto::Networking::WithdrawWatchAndEarn>(o));
         },
         "/api/watch/withdraw", Withdrawal(), "WithdrawWatchAndEarn"},
    };
}

class KovaltoRequestsTest : public mirel::test::BackendFixture {
protected:
    // These stored values reappear in the table: level 12 in the transfer and synchronize rows,
    // 1340 points and day 4 in the synchronize row, and the invite code there and in
    // SetIndication. Changing one here means changing its rows.
    void SetUp() override {
        BackendFixture::SetUp();
        MirelData::LastLevelPlayed(12);
        MirelData::MirelPoints(1340);
        MirelData::InviteCodeUser("1234567890");
        MirelData::LatestDayReward(4);
    }
    Outcome Run(const Case& c) {
        Outcome o;
        auto task = c.start(o);
        EXPECT_TRUE(task) << c.name;
        // Waits for both the report and the end of the task, because the callback writes to a
        // local variable that is gone after the return.
        EXPECT_TRUE(RunUntil([&] { return o.calls > 0 && !task->isRunning(); })) << c.name << ": no report";
        // Gives a second, unwanted report time to arrive before the count is checked.
        Frames(2);
        EXPECT_EQ(o.calls, 1) << c.name;
        return o;
    }
};

TEST_F(KovaltoRequestsTest, EveryOperationSendsExactlyItsQuery) {
    // One body serves every row, since the success flag is the only field these checks look at.
    backend->ReplyToAll(200, R"({"success":true})");
    for (auto& c : Cases()) {
        // Drops the requests recorded so far but keeps the configured reply, so what is counted
        // next belongs to this operation alone.
        backend->Clear();
        auto o = Run(c);
        auto got = backend->Requests();
        // Stops here if nothing was sent, because the next lines read the first request.
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].path, c.path) << c.name;
        EXPECT_EQ(got[0].query, c.query) << c.name << ": " << got[0].target;
        EXPECT_TRUE(o.isSuccess) << c.name << ": " << o.error;
        if (c.typed) {
            EXPECT_EQ(o.success, std::optional<bool>(true)) << c.name;
        }
    }
}

TEST_F(KovaltoRequestsTest, RepliesThatAreRefusedMalformedOrNeverArriveAreNotUsable) {
    struct Reply {
        const char* what;
        int status;
        const char* body;
        // When set, the address points to a closed port, so the row's status and body are never
        // served.
        bool unreachable;
    } replies[] = {
        {"success false", 200, R"({"success":false,"points":900})", false},
        {"malformed JSON", 200, R"({"success":tru)", false},
        {"HTTP error", 500, R"({"success":false,"error":"boom"})", false},
        {"transport failure", 200, "", true},
    };
    for (auto& r : replies) {
        backend->ReplyToAll(r.status, r.body);
        // Set again for every row, so no row depends on the address left by the one before it.
        PointDevAt(r.unreachable ? "http://127.0.0.1:" + std::to_string(mirel::test::LoopbackBackend::ClosedPort())
                                 : backend->BaseUrl());
        for (auto& c : Cases()) {
            backend->Clear();
            auto o = Run(c);
            const std::string what = std::string(c.name) + " / " + r.what;
            // A typed reply needs both a successful request and a true flag, and a missing flag
            // counts as false. An untyped one has no flag, so the fallback is true and the request
            // alone decides.
            const bool usable = o.isSuccess && o.success.value_or(!c.typed);
            // A bad body cannot make an untyped operation fail when the status is 200. The HTTP
            // error and the closed port still must, so those go on to the checks below.
            if (!c.typed && r.status == 200 && !r.unreachable) {
                EXPECT_TRUE(o.isSuccess) << what << ": the body is not read";
                continue;
            }
            EXPECT_FALSE(usable) << what;
            if (r.unreachable) {
                EXPECT_EQ(o.status, RequestStatus::ConnectionError) << what;
                EXPECT_TRUE(backend->Requests().empty()) << what;
            } else if (r.status == 500) {
                EXPECT_EQ(o.status, RequestStatus::ProtocolError) << what;
            } else if (std::string(r.what) == "malformed JSON") {
                // The exchange itself worked, so the status is Success. The broken body shows only
                // in the missing record and the error text.
                EXPECT_EQ(o.status, RequestStatus::Success) << what;
                EXPECT_FALSE(o.success.has_value()) << what;
                EXPECT_FALSE(o.error.empty()) << what;
            } else {
                // A refusal by the server is still a successful request. Callers have to read the
                // record's own flag as well as isSuccess.
                EXPECT_TRUE(o.isSuccess) << what;
                EXPECT_EQ(o.success, std::optional<bool>(false)) << what;
            }
        }
    }
}

TEST_F(KovaltoRequestsTest, AnEmptyRemoteTemplateFailsAtOnceAndSendsNothing) {
    auto defaults = ShippedDefaults();
    // Blanks the string parameters but keeps the game code, so a failure can be traced to the
    // empty template and not to a missing code.
    for (auto& [key, value] : defaults)
        if (value.is_string() && key != "GameCode") value = "";
    InstallRemote(defaults);
    backend->ReplyToAll(200, R"({"success":true})");
    int remoteCases = 0;
    for (auto& c : Cases()) {
        // Operations without a remote key do not depend on these parameters and would really send
        // a request.
        if (!c.remoteKey) continue;
        ++remoteCases;
        auto o = Run(c);
        EXPECT_EQ(o.status, RequestStatus::ConnectionError) << c.name;
        EXPECT_FALSE(o.isSuccess) << c.name;
        // The message must name the parameter at fault, since the status is the same one an
        // unreachable server gives.
        EXPECT_NE(o.error.find(c.remoteKey), std::string::npos) << c.name << ": " << o.error;
    }
    // Proves the loop did not pass by skipping everything. It must follow the number of rows that
    // have a remote key.
    EXPECT_EQ(remoteCases, 11);
    EXPECT_TRUE(backend->Requests().empty());
}

TEST_F(KovaltoRequestsTest, RemoteTemplatesGetTheUrlTablePrefixesAndTheRemoteGameCode) {
    // The placeholders are in reverse order on purpose: {0} is the player and {1} the game code,
    // so filling them by position in the text would be caught.
    remote->SetRemoteValue("GetCheckInURL", "$DEV$/other/checkin/{1}/{0}");
    remote->SetRemoteValue("GameCode", "jogo 2");
    bool fetched = false, activated = false;
    // Fetched values take effect in a second step, so activation starts only after the fetch has
    // reported.
    remote->FetchAsync(0, [&] { fetched = true; });
    ASSERT_TRUE(RunUntil([&] { return fetched; }));
    remote->ActivateAsync([&](bool) { activated = true; });
    ASSERT_TRUE(RunUntil([&] { return activated; }));
    backend->ReplyToAll(200, R"({"success":true,"currentDay":3})");
    Outcome o;
    auto task = K::GetCheckIn("a/b", Into<CheckIn>(o));
    ASSERT_TRUE(RunUntil([&] { return o.calls == 1; }));
    ASSERT_EQ(backend->Requests().size(), 1u);
    // The space becomes %20 and the slash inside the player id becomes %2F, so the id remains a
    // single path segment.
    EXPECT_EQ(backend->Requests()[0].target, "/other/checkin/jogo%202/a%2Fb");
}

TEST_F(KovaltoRequestsTest, AmountsUseAPointWhateverTheCulture) {
    // This culture writes decimals with a comma, and without it the checks below would prove
    // nothing about independence from the culture.
    EXPECT_EQ(engine::Culture::Current().name(), "pt-BR");
    EXPECT_EQ(K::Amount(12.5), "12.50");
    // The float sum is not exactly 0.3, so this also checks rounding to two decimals.
    EXPECT_EQ(K::Amount(0.1f + 0.2f), "0.30");
    // Thousands get no separator either.
    EXPECT_EQ(K::Amount(1234.5), "1234.50");
}

} // namespace
