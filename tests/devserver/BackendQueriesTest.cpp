// Every backend operation, sent the way the client sends it (the URL table's test variant and the
// remote templates, through the request layer): the backend reads exactly the values that were
// placed into the URL, and its reply reads into the client's record as usable.
#include "devserver/Backend.h"
#include "engine/Resources.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/URL.h"
#include "src/backend/URLData.h"
#include "src/backend/URLSettings.h"
#include "src/backend/UrlArg.h"
#include "src/backend/UrlTemplate.h"
#include "src/remote/ParamRemote.h"
#include "tests/support/NetTest.h"

using namespace Kovalto::Networking;

namespace {

// Points, invite code and most of the table's cases hang on this id; the check-in and watch cases
// use kPlayer instead.
constexpr const char* kDevice = "e2e-device";
constexpr const char* kPlayer = "Pl4yer-Id_01";
// Hostile text a player may type: every character that could end a value or start another.
constexpr const char* kName = "Ana & Bia #1? =50% +x";
// The plus matters: in a query string an unescaped + is commonly read back as a space, so the
// address would arrive changed.
constexpr const char* kEmail = "ana+bia@example.com";
// Plus, spaces and parentheses again test the escaping, this time in values sent both as a phone
// and as a Pix key.
constexpr const char* kPhone = "+55 (11) 91234-5678";

// Runs a development server for each test and points the client's URL settings at it. Send goes
// through the real request layer, Remote builds URLs from the shipped defaults, and LastLine shows
// what the backend received, so a test can compare both ends of one request.
class BackendQueriesTest : public mirel::test::NetTest {
public:
    // The server keeps its data in a temporary folder, so the state a test seeds does not come
    // from or go to a fixed place.
    mirel::devserver::DevServerOptions ServerOptions() override {
        mirel::devserver::DevServerOptions o;
        o.serverDir = TempDir("server");
        return o;
    }
    void SetUp() override {
        // The base SetUp has to come first: the next line needs the server's address, and every
        // URL built afterwards depends on that setting.
        NetTest::SetUp();
        URLSettings::Instance().UseStandIn(server->BaseUrl());
    }

    // Sends `url` as a typed request and returns the reply's parse, or a failure text.
    template <class T> std::optional<ServerResult<T>> Send(const std::string& url) {
        // Filled by the callback when the reply arrives; until then it is empty, which is also how
        // a missing reply is told from a failed one.
        std::optional<ServerResult<T>> got;
        engine::Routines::StaticHost().StartRoutine(
            ServerRequests::ClassRequestURL<T>(url, [&got](ServerResult<T> r) { got = std::move(r); }));
        // The result is not looked at here because got already says it: if no reply came it is
        // still empty, and Expect turns that into "no reply".
        RunUntil([&] { return got.has_value(); });
        return got;
    }
    // The shipped remote default under `key`, its hosts at the server, filled with `args`.
    std::string Remote(const std::string& key, const std::vector<engine::FormatArg>& args) {
        auto defaults = Kovalto::RemoteConfigDefaults::FromJson(
            *engine::Resources::LoadJson(Kovalto::RemoteConfigDefaults::kPath));
        for (auto& p : defaults.paramRemoteStrings)
            if (p.key == key) {
                // Prefixes are expanded on the bare template, before the arguments go in, so text
                // typed by a player never passes through the prefix expansion.
                return UrlTemplate::Apply(URL::ApplyPrefixes(p.value), args);
            }
        // A fatal gtest assertion cannot be used in a function that returns a value, so the
        // failure is recorded and a plain server address is returned to let the table finish
        // building.
        ADD_FAILURE() << "no remote default " << key;
        return server->BaseUrl();
    }
    // Gives the newest request logged for the path, as the path followed by its name=value pairs.
    // The fallback text cannot equal an expected line, since those all begin with "/api/", so an
    // unsent request shows up as a mismatch.
    std::string LastLine(const std::string& path) {
        auto got = server->backend().Requests(path);
        return got.empty() ? "(nothing received)" : got.back().query.Line();
    }
};

// Checks one reply: transport success, the record read, `success` as expected.
template <class T>
std::function<std::string(BackendQueriesTest&, const std::string&)>
Expect(bool success, std::function<std::string(const T&)> more = {}) {
    // Both arguments are captured by value because the closure is stored in the case table and
    // runs later. It returns the first problem found as text, and an empty string means the reply
    // passed.
    return [success, more](BackendQueriesTest& t, const std::string& url) -> std::string {
        auto r = t.template Send<T>(url);
        if (!r) return "no reply";
        // The record is dereferenced below, so both the status and the presence of a result are
        // checked first.
        if (r->status != RequestStatus::Success || !r->result) return "not read: " + r->error;
        // A false success can be the right answer: the confirm-email case expects a reply that
        // reads well and says the address is not confirmed.
        if (r->result->success != success) return "success is " + std::to_string(r->result->success);
        // An empty std::function tests as false, so cases without a further check pass here
        // instead of calling it.
        return more ? more(*r->result) : "";
    };
}

// One long test on purpose of state: the cases run in table order against the same backend, and
// later expectations count on what earlier ones did. Moving, adding or removing a case that
// changes points, invites or watch progress changes the numbers expected further down.
TEST_F(BackendQueriesTest, EveryOperationReceivesExactlyWhatWasSentAndAnswersItsRecord) {
    auto& b = server->backend();
    // Starting balance for the points cases: 5000, then +50 from the offerwall answer and +20 from
    // the daily challenge make 5070 before the first cash-out.
    b.Set("points/" + std::string(kDevice), "5000");
    b.Set("invite_code/" + std::string(kDevice), "DEVC23");
    b.Set("invite_code/friend", "FRND23");
    // Ten accounts invited with the device's own code, which the indications case expects back as
    // a count of 10 and a withdrawal value of 5.
    for (int i = 0; i < 10; ++i)
        b.Set("indicated_by/invited-" + std::to_string(i), "DEVC23");
    b.Set(std::string("checkin/") + kPlayer + "/balance", "12.50");
    b.Set(std::string("watch/") + kPlayer + "/balance", "5.00");
    b.Set(std::string("watch/") + kPlayer + "/date", "today");
    // One short of the five videos in a series, so the single "seen" request in the table
    // completes it and allows the rescue.
    b.Set(std::string("watch/") + kPlayer + "/seen", "4");

    // Looks up an entry of the "API" table by id and fills in its arguments; URLs from the remote
    // defaults go through Remote instead.
    auto url = [](const char* id, const std::vector<engine::FormatArg>& args) {
        return URLData::GetURLData("API", id).GetURLValue(args);
    };
    const std::string d = kDevice, n = kName, e = kEmail, ph = kPhone;
    // The path finds the request in the backend's log, line is the expected query without that
    // path, and check sends the URL and judges the reply. All URLs are built while the table is
    // initialised, before anything is sent, so no URL can use a value from an earlier reply.
    struct Case {
        std::string url, path, line;
        std::function<std::string(BackendQueriesTest&, const std::string&)> check;
    } cases[] = {
        {url("MirelRegisterUser", {d, n, e, "00000-000", "01/02/1990", "F"}), "/api/user/register",
         "device_id=e2e-device name=" + n + " email=" + e + " cep=00000-000 bith_date=01/02/1990 gender=F",
         Expect<BaseRequest>(true)},
        {url("MirelVerifyConfirmEmail", {d}), "/api/user/confirm-email", "device_id=e2e-device",
         Expect<ConfirmEmail>(false)},
        {url("MirelGetOfferwall", {"a1b2c3d4e5f6g7"}), "/api/offerwall", "device_id=a1b2c3d4e5f6g7",
         Expect<OfferWall>(true,
                           [](const OfferWall& o) -> std::string {
                               // The size is tested first, so campaigns[1] is read only when it
                               // exists.
                               return o.campaigns.size() == 2 && o.campaigns[1].postback
                                          ? ""
                                          : "two campaigns, the second with postback";
                           })},
        {url("MirelSetAnswerOfferwall", {d, 1, 50}), "/api/offerwall/answer",
         "device_id=e2e-device campaign_id=1 points=50", Expect<BaseRequest>(true)},
        {url("MirelPointsExtract", {d}), "/api/points/extract", "device_id=e2e-device",
         Expect<ExtractPoints>(true,
                               [](const ExtractPoints& x) -> std::string {
                                   // The one entry comes from the offerwall answer just above,
                                   // which sent 50 points for campaign 1.
                                   return x.data.size() == 1 && x.data[0].points == 50
                                              ? ""
                                              : "the campaign's 50 points";
                               })},
        {url("MirelGetDailyChallenge", {d}), "/api/challenge/daily", "device_id=e2e-device",
         Expect<ChallengeData>(true,
                               [](const ChallengeData& c) -> std::string {
                                   // The next case answers this same challenge, so its reference
                                   // id 2 and 20 points have to stay in step with the values here.
                                   return c.reference_id == 2 && c.points == 20
                                              ? ""
                                              : "the challenge of highest order";
                               })},
        {url("MirelSetAnswerDailyChallenge", {d, 2, 20, 1}), "/api/challenge/daily/answer",
         "device_id=e2e-device reference_id=2 action_points=20 answered=1", Expect<BaseRequest>(true)},
        {url("MirelGetDailyChallenges", {}), "/api/challenge/daily/list", "",
         Expect<DailyChallenges>(true,
                                 [](const DailyChallenges& c) -> std::string {
                                     // This operation takes no arguments, so its expected line is
                                     // empty and the loop compares the path alone.
                                     return c.data.size() == 3 && c.data[0].GetCreatedAt()
                                                ? ""
                                                : "three challenges with dates";
                                 })},
        {url("MirelInviteCode", {d}), "/api/invite/code", "device_id=e2e-device",
         Expect<ResultGenerateInviteCode>(true,
                                          [](const ResultGenerateInviteCode& r) -> std::string {
                                              // The code seeded for this device has to come back,
                                              // not a newly made one.
                                              return r.code == "DEVC23" ? "" : "the device's code";
                                          })},
        {url("MirelGetIndications", {d}), "/api/invite/indications", "device_id=e2e-device",
         Expect<MemberGetMemberStatus>(true,
                                       [](const MemberGetMemberStatus& m) -> std::string {
                                           return m.indications == 10 && m.available_withdrawal &&
                                                          m.withdrawal_value == 5
                                                      ? ""
                                                      : "10 indications, R$ 5";
                                       })},
        {url("MirelSetIndication", {d, "FRND23", "DEVC23"}), "/api/invite/indication",
         "device_id=e2e-device indicated_by_code=FRND23 invite_code=DEVC23", Expect<BaseRequest>(true)},
        {url("MirelStatusInsertCode", {d}), "/api/invite/status", "device_id=e2e-device",
         Expect<StatusInserCode>(true,
                                 [](const StatusInserCode& s) -> std::string {
                                     // By now the friend's code has been sent, but no case has
                                     // sent a Pix key yet; both Pix forms come further down.
                                     return s.status == StatusInvited::no_pix_data ? "" : "no_pix_data";
                                 })},
        {url("MirelFormNationalPayPal",
             {d, n, "ana.paypal@example.com", e, "01001-000", "SP", ph, "Brasil", 1000}),
         "/api/cashout/paypal",
         "device_id=e2e-device name=" + n + " email_paypal=ana.paypal@example.com email=" + e +
             " cep=01001-000 state=SP phone=" + ph + " country=Brasil points_to_trade=1000",
         Expect<ResultTradePoints>(
             true,
             [](const ResultTradePoints& r) -> std::string {
                 // Relies on the offerwall and challenge answers having run: without them the same
                 // cash-out would leave 4000.
                 return r.points == 4070 ? "" : "4070 points left (5000, +50 campaign, +20 challenge, -1000)";
             })},
        {url("MirelFormPixTradePoints",
             {d, n, "500", e, UrlArg(KeyType::PhoneNumber), ph, "01001-000", "SP", ph}),
         "/api/cashout/pix/points",
         "device_id=e2e-device name=" + n + " points_to_trade=500 email=" + e +
             " key_type=PhoneNumber key=" + ph + " cep=01001-000 state=SP phone=" + ph,
         Expect<ResultTradePoints>(true,
                                   [](const ResultTradePoints& r) -> std::string {
                                       return r.points == 4570 ? "" : "4570 points left";
                                   })},
        {url("MirelIndicationPix", {d, n, "5.00", e, UrlArg(KeyType::Email), e, "01001-000", "SP", ph}),
         "/api/cashout/pix/indication",
         "device_id=e2e-device name=" + n + " money_to_trade=5.00 email=" + e + " key_type=Email key=" + e +
             " cep=01001-000 state=SP phone=" + ph,
         Expect<BaseRequest>(true)},
        {url("MirelStatusProduct", {d, 7}), "/api/products/status", "device_id=e2e-device product_id=7",
         Expect<StatusProduct>(true,
                               [](const StatusProduct& s) -> std::string {
                                   // Asked before the form for the same product 7 is sent in the
                                   // next case.
                                   return s.status == Status::not_exchanged ? "" : "not_exchanged";
                               })},
        {url("MirelFormProduct", {d, n, e, ph, 7, 300, "Rua das Flores, 12 #3", "12", "São Paulo", "Sé", "SP",
                                  "01001-000", "perto da praça", ""}),
         "/api/products/form",
         "device_id=e2e-device name=" + n + " email=" + e + " phone=" + ph +
             " product_id=7 price=300 address=Rua das Flores, 12 #3 number=12 city=São Paulo neighborhood=Sé "
             "state=SP"
             " cep=01001-000 reference_point=perto da praça complement=",
         [](BackendQueriesTest& t, const std::string& u) -> std::string {
             // This reply is read as a plain dictionary, not a typed record with a success member,
             // so Expect does not fit and the checks are written out.
             auto r = t.Send<ServerRequests::Dictionary>(u);
             if (!r || !r->isSuccess) return "not read";
             // The product costs 300, taken from the 4570 that the Pix cash-out reported: 4570 -
             // 300 = 4270.
             return r->result->at("success") == true && r->result->at("points") == 4270
                        ? ""
                        : "success, 4270 points";
         }},
        {url("MirelTransferPoints", {d, 12, 200}), "/api/points/transfer",
         "device_id=e2e-device last_level=12 points=200", Expect<BaseRequest>(true)},
        {url("QuandorCallAPI", {d, 12, 3000, "DEVC23", "2026-03-02"}), "/api/user/synchronize",
         "device_id=e2e-device last_level=12 points=3000 invite_code=DEVC23 latest_day_reward=2026-03-02",
         Expect<BaseRequest>(true)},
        {url("MirelVerifyUserPoints", {d}), "/api/points/verify", "device_id=e2e-device",
         Expect<ResultVerifyUserPoints>(true,
                                        [](const ResultVerifyUserPoints& r) -> std::string {
                                            // The synchronise case above sent 3000 points and
                                            // level 12, and those values are expected here
                                            // whatever the balance was after the product order.
                                            return r.points == 3000 && r.last_level == 12
                                                       ? ""
                                                       : "the synchronised 3000 points at level 12";
                                        })},
        {url("MirelPointsGain", {d, "paypal_transfer_0a1b", "-1000"}), "/api/points/gain",
         "device_id=e2e-device type_event=paypal_transfer_0a1b points=-1000",
         Expect<ResultPointsGain>(true,
                                  [](const ResultPointsGain& r) -> std::string {
                                      // The reply carries the amount of this entry, not the
                                      // balance, so it is negative for a transfer out.
                                      return r.points == -1000 ? "" : "the booked -1000";
                                  })},
        // Remote-configured templates, as the shipped remote defaults have them.
        {url("MirelSetCountry", {d, "BR"}), "/api/user/country", "device_id=e2e-device country=BR",
         Expect<BaseRequest>(true)},
        {Remote("CreateCheckInOrWatchAndEarnUser", {kPlayer, "mirel"}), "/api/rewards/user",
         "user_id=Pl4yer-Id_01 game_code=mirel", Expect<CreateCheckInOrWatchAndEarnUser>(true)},
        {Remote("GetCheckInURL", {kPlayer, "mirel"}), "/api/checkin", "user_id=Pl4yer-Id_01 game_code=mirel",
         Expect<CheckIn>(true,
                         [](const CheckIn& c) -> std::string {
                             // Size comes first so that awards[1] is read only when present; the
                             // current day is still 1 because the case that sets it follows.
                             return c.awards.size() == 7 && c.awards[1].award == AwardType::Money &&
                                            c.currentDay == 1
                                        ? ""
                                        : "seven awards, day 1";
                         })},
        {Remote("SetCheckInURL", {kPlayer, "mirel", 0, 1}), "/api/checkin/set",
         "user_id=Pl4yer-Id_01 game_code=mirel check_in_days=0 current_day=1", Expect<SetCheckIn>(true)},
        {Remote("GetBalanceCheckIn", {kPlayer, "mirel"}), "/api/checkin/balance",
         "user_id=Pl4yer-Id_01 game_code=mirel",
         Expect<BalanceCheckIn>(
             true, [](const BalanceCheckIn& c) -> std::string { return c.balance == 12.5f ? "" : "12.50"; })},
        {Remote("WithdrawCheckIn", {kPlayer, "mirel", "12.50", UrlArg(KeyType::PhoneNumber), ph, n, e, ph}),
         "/api/checkin/withdraw",
         "user_id=Pl4yer-Id_01 game_code=mirel value=12.50 key_type=PhoneNumber key=" + ph + " name=" + n +
             " email=" + e + " phone=" + ph,
         Expect<WithdrawWatchAndEarn>(true)},
        {Remote("SetWatchAndEarnSeen", {kPlayer, "mirel"}), "/api/watch/seen",
         "user_id=Pl4yer-Id_01 game_code=mirel",
         Expect<SetWatchAndEarnSeen>(true,
                                     [](const SetWatchAndEarnSeen& s) -> std::string {
                                         // The seeded four videos plus this one make five, the
                                         // full series.
                                         return s.canRescue ? "" : "the fifth video allows the rescue";
                                     })},
        {Remote("RescueWatchAndEarn", {kPlayer, "mirel"}), "/api/watch/rescue",
         "user_id=Pl4yer-Id_01 game_code=mirel",
         Expect<RescueWatchAndEarn>(true,
                                    [](const RescueWatchAndEarn& r) -> std::string {
                                        // Has to follow the fifth video above and precede the next
                                        // case, which expects the progress and balance that the
                                        // rescue leaves.
                                        return r.canRescueAgain ? "" : "a second series today";
                                    })},
        {Remote("GetWatchAndEarn", {kPlayer, "mirel"}), "/api/watch", "user_id=Pl4yer-Id_01 game_code=mirel",
         Expect<WatchAndEarn>(true,
                              [](const WatchAndEarn& w) -> std::string {
                                  // After the rescue the count is back at 0 of 5 and the balance
                                  // has grown from the seeded 5.00 to 5.50, the amount withdrawn
                                  // two cases later. Both balances are exact in binary, so
                                  // comparing floats with == works.
                                  return w.quantityMax == 5 && w.quantityUser == 0 && w.rewardsBalance == 5.5f
                                             ? ""
                                             : "0 of 5, R$ 5,50";
                              })},
        {Remote("GetBalanceWatchAndEarn", {kPlayer, "mirel"}), "/api/watch/balance",
         "user_id=Pl4yer-Id_01 game_code=mirel", Expect<BalanceWatchAndEarn>(true)},
        {Remote("WithdrawWatchAndEarn",
                {kPlayer, "mirel", "5.50", UrlArg(KeyType::CPF_CNPJ), "123.456.789-09", n, e, ph}),
         "/api/watch/withdraw",
         "user_id=Pl4yer-Id_01 game_code=mirel value=5.50 key_type=CPF_CNPJ key=123.456.789-09 name=" + n +
             " email=" + e + " phone=" + ph,
         Expect<WithdrawWatchAndEarn>(true)},
        {Remote("BeeleadsUrl", {e, n, "F", "1990-02-01", ph}), "/api/leads",
         "email=" + e + " name=" + n + " gender=F birth_date=1990-02-01 phone=" + ph,
         Expect<BaseRequest>(true)},
    };
    // Failures here are not fatal, so the remaining cases still run; when several fail together,
    // look at the first, since later balances build on it.
    for (auto& c : cases) {
        // The check has to run before LastLine, because it is what sends the request.
        std::string problem = c.check(*this, c.url);
        EXPECT_EQ(problem, "") << c.url;
        // Compares the values as the backend decoded them, so a name with & or # must come back
        // whole and not split into further pairs. An empty value still counts: the product form's
        // line ends in "complement=".
        EXPECT_EQ(LastLine(c.path), c.line.empty() ? c.path : c.path + " " + c.line) << c.url;
    }

    // The registration page of the remote "RegisterUrl" is a page for the browser.
    std::optional<ServerResultBase> page;
    // The overload without a record type is used, as an HTML page is not a reply to be parsed into
    // one; only the success of the transfer is judged.
    engine::Routines::StaticHost().StartRoutine(
        ServerRequests::ClassRequestURL(Remote("RegisterUrl", {}), [&](ServerResultBase r) { page = r; }));
    // Fatal, unlike the checks in the loop, because the next line dereferences page.
    ASSERT_TRUE(RunUntil([&] { return page.has_value(); }));
    EXPECT_TRUE(page->isSuccess) << page->error;
}

} // namespace
