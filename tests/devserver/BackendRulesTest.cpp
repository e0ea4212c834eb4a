// The backend stand-in's own rules: series days in America/Sao_Paulo, amounts in cents, debits
// applied once, and a clear error for every request it cannot read.
#include "devserver/Backend.h"
#include "engine/net/Uri.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "tests/support/EngineTest.h"

#include <atomic>
#include <nlohmann/json.hpp>

using mirel::devserver::Backend;
using mirel::devserver::BackendOptions;
using mirel::devserver::BadRequest;
using Json = nlohmann::json;
using Args = std::vector<std::pair<std::string, std::string>>;

namespace {

// Drives a Backend in process: requests go straight to Handle, with no socket, and replies come
// back as parsed JSON. Time is whatever nowMs holds, so a test moves to the next day by changing
// that number. Set and Get reach the stored state directly, for balances that would take many
// requests to build up. The status member keeps the HTTP status of the latest Call and is
// overwritten by the next one, so it has to be checked straight after the request it belongs to.
class BackendRulesTest : public mirel::test::EngineTest {
protected:
    // The order matters: Open builds its paths from folder, and the clock is set first so that the
    // backend does not start in 1970, where nowMs = 0 would put it.
    void SetUp() override {
        EngineTest::SetUp();
        folder = TempDir("server");
        At("2026-03-02T12:00:00Z"); // 09:00 in São Paulo
        backend = Open();
    }
    // Each Backend opened here gets the same folder and the same clock, so a second one sees the
    // first one's state and time. The clock reads nowMs anew at each call, which is how At and
    // AddDays reach a backend that is already open.
    std::unique_ptr<Backend> Open() {
        BackendOptions o;
        o.folder = folder + "/backend";
        o.outboxDir = folder + "/outbox";
        o.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs.load()));
        };
        return std::make_unique<Backend>(o);
    }
    // ASSERT_TRUE needs a void function and leaves only At, not the calling test: after a failed
    // parse the test goes on with the old time.
    void At(const std::string& iso) {
        auto t = engine::DateTime::Parse(iso, engine::Culture::Invariant());
        ASSERT_TRUE(t) << iso;
        nowMs = t->ToUnixMilliseconds();
    }
    // Moves by whole periods of 24 hours, so the local time of day stays the same; a negative
    // count goes back. The cast comes before the product because 31 days are 2,678,400,000 ms,
    // more than a 32-bit int holds.
    void AddDays(int days) { nowMs += int64_t(days) * 86'400'000; }

    // Escapes names and values, so Player() becomes "/api/checkin?user_id=p1&game_code=mirel".
    // Parsing runs without exceptions, and a body that is not JSON is reported here together with
    // its target. Callers read members with [], which yields null for a missing one, so their
    // comparison fails instead of throwing.
    Json Call(Backend& b, const std::string& path, const Args& args) {
        std::string target = path;
        for (size_t i = 0; i < args.size(); ++i)
            target += (i ? "&" : "?") + engine::Uri::EscapeDataString(args[i].first) + "=" +
                      engine::Uri::EscapeDataString(args[i].second);
        auto reply = b.Handle(target, "http://127.0.0.1:9");
        status = reply.status;
        auto body = Json::parse(reply.body, nullptr, false);
        EXPECT_FALSE(body.is_discarded()) << target << ": " << reply.body;
        return body;
    }
    Json Call(const std::string& path, const Args& args) { return Call(*backend, path, args); }
    // The extra arguments follow the two fixed ones, in the order given.
    Args Player(Args more = {}) {
        Args a = {{"user_id", "p1"}, {"game_code", "mirel"}};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // The device id takes index 0 and the extras start at 1. Tests that later change one argument
    // by index, such as pix[2], rely on this order.
    Args Device(Args more = {}) {
        Args a = {{"device_id", "d1"}};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // The amount is passed on as text, so a test can also send a form the backend must refuse,
    // such as "7,50". Nothing else differs between two calls, which makes equal amounts identical
    // requests.
    Args Withdrawal(const std::string& value) {
        return Player({{"value", value},
                       {"key_type", "Email"},
                       {"key", "ana@example.com"},
                       {"name", "Ana"},
                       {"email", "ana@example.com"},
                       {"phone", "11912345678"}});
    }

    // Members are destroyed in reverse order, so backend goes before nowMs, which its clock reads.
    std::string folder;
    std::atomic<int64_t> nowMs{0};
    std::unique_ptr<Backend> backend;
    int status = 0;
};

// Walks one player through a full series, the start of the next and a missed day. The steps build
// on each other: each date and total follows from the check-ins before it.
TEST_F(BackendRulesTest, CheckInSeriesRunsSevenDaysAndRestartsAfterAMissedDay) {
    EXPECT_EQ(Call("/api/checkin", Player())["success"], false); // the player is created first
    EXPECT_EQ(Call("/api/rewards/user", Player())["status"], "Usuário criado.");
    EXPECT_EQ(Call("/api/rewards/user", Player())["status"], "Usuário já existe.");

    auto get = Call("/api/checkin", Player());
    EXPECT_EQ(get["currentDay"], 1);
    EXPECT_EQ(get["checkInDays"], 0);
    EXPECT_EQ(get["checkInDoneToday"], false);
    EXPECT_EQ(get["minRescueValue"], 5.0);
    // An entry whose award is not 1 counts as 0 here, which keeps the list at seven places. The
    // money adds up to 0.1 + 0.5 + 1.0 + 2.0 = 3.6 for one series.
    std::vector<double> awards;
    for (auto& a : get["awards"])
        awards.push_back(a["award"] == 1 ? a["value"].get<double>() : 0);
    EXPECT_EQ(awards, (std::vector<double>{0, 0.1, 0, 0.5, 0, 1.0, 2.0}));

    // The request carries the days already completed and the day now being claimed, so a correct
    // call has day = days + 1: (0, 1) first, then (1, 2).
    auto set = [&](int days, int day) {
        return Call("/api/checkin/set",
                    Player({{"check_in_days", std::to_string(days)}, {"current_day", std::to_string(day)}}));
    };
    EXPECT_EQ(set(0, 1)["success"], true);
    auto again = set(0, 1);
    EXPECT_EQ(again["success"], false);
    EXPECT_EQ(again["status"], "O check-in de hoje já foi feito. Volte amanhã!");

    // 23:59:59 in São Paulo is still the same day; midnight there is the next one.
    At("2026-03-03T02:59:59Z");
    // The pair (1, 2) is the right one for the next check-in, so it is the date alone that refuses
    // it here.
    EXPECT_EQ(set(1, 2)["success"], false);
    EXPECT_EQ(Call("/api/checkin", Player())["checkInDoneToday"], true);
    At("2026-03-03T03:00:00Z");
    EXPECT_EQ(Call("/api/checkin", Player())["currentDay"], 2);
    // Both numbers must match the stored series: (1, 3) names the wrong day and (0, 2) the wrong
    // count. Neither refusal uses up the day, since (1, 2) still succeeds afterwards.
    EXPECT_EQ(set(1, 3)["status"], "Dia de check-in inválido: hoje é o dia 2.");
    EXPECT_EQ(set(0, 2)["success"], false);
    auto day2 = set(1, 2);
    EXPECT_EQ(day2["success"], true);
    // The same award appears in two forms: "R$ 0,10" with a decimal comma in the text for the
    // player, and the plain number 0.1 in the JSON.
    EXPECT_EQ(day2["status"], "Check-in do dia 2 feito! Você ganhou R$ 0,10.");
    EXPECT_EQ(day2["accumulatedCheckInMoney"], 0.1);

    // Days 3 and 5 pay no money, so the total stands still there: 0.1, then + 0.5 = 0.6, 0.6, +
    // 1.0 = 1.6, + 2.0 = 3.6.
    const double totals[] = {0.1, 0.6, 0.6, 1.6, 3.6}; // days 3 to 7
    // Each pass moves one day on before it checks in, because day 2 has already been claimed on
    // the current date. Even the final 3.6 stays below the minimum of 5.00, hence canWithdraw is
    // false throughout.
    for (int day = 3; day <= 7; ++day) {
        AddDays(1);
        auto r = set(day - 1, day);
        EXPECT_EQ(r["success"], true) << day;
        EXPECT_DOUBLE_EQ(r["accumulatedCheckInMoney"].get<double>(), totals[day - 3]) << day;
        EXPECT_EQ(r["canWithdraw"], false) << day;
    }
    // After day 7 a new series begins; a missed day also starts again at day 1, keeping the money.
    AddDays(1);
    EXPECT_EQ(Call("/api/checkin", Player())["currentDay"], 1);
    EXPECT_EQ(set(0, 1)["success"], true);
    AddDays(1);
    EXPECT_EQ(set(1, 2)["success"], true);
    // Two days on from the last check-in leaves one whole day without any. The plain read already
    // reports day 1 and a count of 0, while the money stays at 3.6 + 0.1 (day 2 of the new series)
    // = 3.7.
    AddDays(2);
    auto missed = Call("/api/checkin", Player());
    EXPECT_EQ(missed["currentDay"], 1);
    EXPECT_EQ(missed["checkInDays"], 0);
    EXPECT_DOUBLE_EQ(missed["accumulatedCheckInMoney"].get<double>(), 3.7);
    EXPECT_EQ(Call("/api/checkin/balance", Player())["balance"], 3.7);
}

// A series is five videos followed by a rescue, and the rescue is what opens the next series. Each
// rescue pays 0.50.
TEST_F(BackendRulesTest, WatchAndEarnAllowsTwoSeriesOfFiveVideosADay) {
    Call("/api/rewards/user", Player());
    auto rescue = [&] { return Call("/api/watch/rescue", Player()); };
    auto seen = [&] { return Call("/api/watch/seen", Player()); };
    EXPECT_EQ(rescue()["status"], "Veja todos os anúncios para resgatar sua recompensa.");
    for (int series = 1; series <= 2; ++series) {
        // The rescue opens with the fifth video, neither earlier nor later.
        for (int video = 1; video <= 5; ++video) {
            auto r = seen();
            EXPECT_EQ(r["success"], true);
            EXPECT_EQ(r["canRescue"], video == 5);
        }
        // A sixth video is refused while the reward waits, so views cannot be carried over into
        // the next series.
        auto past = seen();
        EXPECT_EQ(past["success"], false);
        EXPECT_EQ(past["status"], "Você já viu todos os anúncios. Resgate sua recompensa.");
        auto r = rescue();
        EXPECT_EQ(r["success"], true);
        // After the first rescue another series is still open today; after the second none is.
        EXPECT_EQ(r["canRescueAgain"], series == 1);
        EXPECT_EQ(rescue()["success"], false) << "a second rescue of one series";
    }
    // The second rescue does not clear the counter: quantityUser stays at 5 and alreadyRescued
    // marks the day as finished. The balance is 2 x 0.50 = 1.0.
    auto done = Call("/api/watch", Player());
    EXPECT_EQ(done["alreadyRescued"], true);
    EXPECT_EQ(done["quantityUser"], 5);
    EXPECT_EQ(done["canRescue"], false);
    EXPECT_EQ(done["rewardsBalance"], 1.0);
    // The refusal differs from the one within a series: here the player has to wait for the next
    // day, there a rescue was due.
    EXPECT_EQ(seen()["status"], "Você já resgatou o bônus de hoje, volte amanhã.");

    At("2026-03-03T03:00:00Z"); // midnight in São Paulo
    // The new local day resets the counter and the rescued mark but leaves the balance alone. With
    // 1.0 against a minimum of 5.00, a withdrawal stays closed.
    auto next = Call("/api/watch", Player());
    EXPECT_EQ(next["alreadyRescued"], false);
    EXPECT_EQ(next["quantityUser"], 0);
    EXPECT_EQ(next["value"], 0.5);
    EXPECT_EQ(next["rewardsBalance"], 1.0);
    EXPECT_EQ(Call("/api/watch/balance", Player())["canWithdraw"], false);
}

TEST_F(BackendRulesTest, WithdrawalsTakeTheWholeBalanceOnceAboveTheMinimum) {
    Call("/api/rewards/user", Player());
    // Both reward programmes follow the same withdrawal rules and differ here only in the path and
    // in the state key, so one body covers them.
    for (std::string kind : {"checkin", "watch"}) {
        SCOPED_TRACE(kind);
        std::string path = "/api/" + kind + "/withdraw";
        // One cent under the minimum. The amount asked for equals the balance, so the minimum is
        // the reason for the refusal.
        backend->Set(kind + "/p1/balance", "4.99");
        EXPECT_EQ(Call(path, Withdrawal("4.99"))["status"], "Você precisa ter no mínimo R$ 5,00 para sacar.");
        // Now the balance is high enough, and 5.00 meets the minimum too, but a partial withdrawal
        // is refused: the request must name the whole 7.50.
        backend->Set(kind + "/p1/balance", "7.50");
        EXPECT_EQ(Call(path, Withdrawal("5.00"))["status"],
                  "O valor pedido (R$ 5,00) não é o saldo disponível (R$ 7,50).");
        auto ok = Call(path, Withdrawal("7.50"));
        EXPECT_EQ(ok["success"], true);
        EXPECT_EQ(ok["status"], "Saque de R$ 7,50 pedido! O Pix chega em até 5 dias úteis.");
        EXPECT_EQ(backend->Get(kind + "/p1/balance"), "0.00");
        backend->Set(kind + "/p1/balance", "7.50"); // even with the money back, the same request is a repeat
        EXPECT_EQ(Call(path, Withdrawal("7.50"))["status"], "Pedido repetido: este saque já foi feito hoje.");
        EXPECT_EQ(backend->Get(kind + "/p1/balance"), "7.50");
        // A decimal comma makes the amount unreadable, which gives status 400 and not a refusal
        // worded for the player.
        Call(path, Withdrawal("7,50"));
        EXPECT_EQ(status, 400);
        // A repeat is recognised within one day. The balance is still the 7.50 put back above, so
        // on the next day the identical request goes through.
        AddDays(1);
        EXPECT_EQ(Call(path, Withdrawal("7.50"))["success"], true);
        // Returns to the starting day, so the second kind runs on the same dates as the first.
        AddDays(-1);
    }
}

// Follows one device's balance: 100 synchronised, 140 after the gain, 40 after the Pix trade, then
// set to 500 and down to 200 after the order. Refused requests in between must leave it unchanged.
TEST_F(BackendRulesTest, PointsAccountBooksEachGainOnceAndDebitsOnce) {
    Call("/api/user/synchronize",
         Device({{"last_level", "4"}, {"points", "100"}, {"invite_code", ""}, {"latest_day_reward", ""}}));
    // The type_event text is the key under which a gain is booked; a second gain with the same key
    // is refused. The reply's points are the amount booked, 40, and not the new balance of 140.
    auto gain = [&](const std::string& key, const std::string& points) {
        return Call("/api/points/gain", Device({{"type_event", key}, {"points", points}}));
    };
    EXPECT_EQ(gain("bonus_1", "40")["points"], 40);
    EXPECT_EQ(gain("bonus_1", "40")["success"], false);
    // A negative gain is a debit and may not take the balance below zero: 140 - 500 is refused.
    EXPECT_EQ(gain("paypal_transfer_x", "-500")["error"], "Saldo de pontos insuficiente.");
    gain("fraction", "1.5");
    EXPECT_EQ(status, 400);
    auto verify = Call("/api/points/verify", Device());
    EXPECT_EQ(verify["points"], 140);
    EXPECT_EQ(verify["last_level"], 4);

    // Indices matter below: the device id is 0, so points_to_trade is 2 and key_type is 4.
    Args pix = Device({{"name", "Ana"},
                       {"points_to_trade", "100"},
                       {"email", "ana@example.com"},
                       {"key_type", "RandomKey"},
                       {"key", "k-1"},
                       {"cep", "01001-000"},
                       {"state", "SP"},
                       {"phone", "11"}});
    EXPECT_EQ(Call("/api/cashout/pix/points", pix)["points"], 40);
    EXPECT_EQ(Call("/api/cashout/pix/points", pix)["success"], false); // identical, the same day
    EXPECT_EQ(backend->Get("points/d1"), "40");
    // One point more than the 40 that are left. The changed amount also makes this a new request,
    // so the balance refuses it and not the check for repeats.
    pix[2].second = "41";
    EXPECT_EQ(Call("/api/cashout/pix/points", pix)["error"], "Saldo de pontos insuficiente.");
    pix[4].second = "Bitcoin";
    Call("/api/cashout/pix/points", pix);
    EXPECT_EQ(status, 400);

    // The statement holds the two bookings that succeeded, +40 and -100. Neither the refused
    // requests nor the synchronised 100 appear. Dates are in São Paulo time: 12:00 UTC reads
    // 09:00.
    auto statement = Call("/api/points/extract", Device())["data"];
    ASSERT_EQ(statement.size(), 2u);
    EXPECT_EQ(statement[0]["description"], "bonus_1");
    EXPECT_EQ(statement[1]["points"], -100);
    EXPECT_EQ(statement[1]["date"], "2026-03-02 09:00:00");

    // Products: a second order of one product is seen as already exchanged.
    Args product = Device({{"product_id", "7"}});
    EXPECT_EQ(Call("/api/products/status", product)["status"], "not_exchanged");
    // Replaces the remaining 40, which would not pay for a product priced at 300.
    backend->Set("points/d1", "500");
    Args order = Device({{"name", "Ana"},
                         {"email", "ana@example.com"},
                         {"phone", "11"},
                         {"product_id", "7"},
                         {"price", "300"},
                         {"address", "Rua A"},
                         {"number", "1"},
                         {"city", "São Paulo"},
                         {"neighborhood", "Sé"},
                         {"state", "SP"},
                         {"cep", "01001-000"},
                         {"reference_point", ""},
                         {"complement", ""}});
    EXPECT_EQ(Call("/api/products/form", order)["points"], 200);
    EXPECT_EQ(Call("/api/products/status", product)["status"], "already_exchanged");
    EXPECT_EQ(Call("/api/products/form", order)["points"], 200); // a repeat, nothing debited
}

// Device d1 owns the code and the friends use it. Each full ten indications are worth R$ 5.00, and
// a payout uses up the tens it pays for.
TEST_F(BackendRulesTest, IndicationsCountPerInviteCodeAndPayFiveReaisPerTen) {
    std::string code = Call("/api/invite/code", Device())["code"];
    EXPECT_EQ(code.size(), 6u);
    // Asking again returns the same code, so one already passed on keeps working.
    EXPECT_EQ(Call("/api/invite/code", Device())["code"], code);
    // The device is the invited one; the second value is the code of whoever invited it.
    auto indicate = [&](const std::string& device, const std::string& by) {
        return Call("/api/invite/indication",
                    {{"device_id", device}, {"indicated_by_code", by}, {"invite_code", ""}});
    };
    EXPECT_EQ(indicate("d1", code)["error"], "Não é possível usar o próprio código de convite.");
    EXPECT_EQ(indicate("friend", "NOSUCH")["error"], "Código de convite não encontrado.");
    // The refused attempt with an unknown code left no indication behind, so this device still
    // counts as not invited.
    EXPECT_EQ(Call("/api/invite/status", {{"device_id", "friend"}})["status"], "no_invite_code");
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(indicate("friend" + std::to_string(i), code)["success"], true);
    EXPECT_EQ(indicate("friend0", code)["error"], "Este dispositivo já foi indicado.");
    EXPECT_EQ(Call("/api/invite/status", {{"device_id", "friend0"}})["status"], "no_pix_data");

    auto status25 = Call("/api/invite/indications", Device());
    EXPECT_EQ(status25["indications"], 25);
    EXPECT_EQ(status25["available_withdrawal"], true);
    // 25 indications hold two full tens, so 2 x 5.00 = 10.0; the five left over pay nothing yet.
    EXPECT_EQ(status25["withdrawal_value"], 10.0);
    Args pix = Device({{"name", "Ana"},
                       {"money_to_trade", "10.00"},
                       {"email", "ana@example.com"},
                       {"key_type", "Email"},
                       {"key", "ana@example.com"},
                       {"cep", "01001-000"},
                       {"state", "SP"},
                       {"phone", "11"}});
    EXPECT_EQ(Call("/api/cashout/pix/indication", pix)["success"], true);
    auto after = Call("/api/invite/indications", Device());
    // The payout of 10.00 uses up 20 indications. The remaining 5 are fewer than ten, so no
    // further withdrawal is offered.
    EXPECT_EQ(after["exchanged_indications"], 20);
    EXPECT_EQ(after["available_withdrawal"], false);
    EXPECT_EQ(after["indications_pix"][0]["transferred_money"], 10.0);
    EXPECT_EQ(Call("/api/invite/status", Device())["status"], "all_data_sent");
    // 5.00 would need ten indications and five are left. 7.50 below is a well-formed amount but no
    // multiple of 5.00, and it gets status 400.
    pix[2].second = "5.00";
    EXPECT_EQ(Call("/api/cashout/pix/indication", pix)["error"], "Indicações insuficientes para este valor.");
    pix[2].second = "7.50";
    Call("/api/cashout/pix/indication", pix);
    EXPECT_EQ(status, 400);
    // The same kind of friend was "no_pix_data" on the day of the indication; 31 days later the
    // age of the indication decides the answer.
    AddDays(31);
    EXPECT_EQ(Call("/api/invite/status", {{"device_id", "friend1"}})["status"], "old_indication");
}

// Registering writes a mail to the outbox folder, and opening the link in it confirms the address.
// The confirmation belongs to the e-mail address registered, not to the device alone.
TEST_F(BackendRulesTest, RegistrationIsConfirmedThroughTheMailedLinkOnce) {
    auto confirmed = [&] { return Call("/api/user/confirm-email", Device()); };
    EXPECT_EQ(confirmed()["data"], "Dispositivo não cadastrado.");
    Args form = Device({{"name", "Ana"},
                        {"email", "ana@example.com"},
                        {"cep", "00000-000"},
                        {"bith_date", "01/02/1990"},
                        {"gender", "F"}});
    EXPECT_EQ(Call("/api/user/register", form)["success"], true);
    EXPECT_EQ(confirmed()["success"], false);

    // Directory order is unspecified, so the contents are used while there is a single mail, and
    // later only the number of mails is compared.
    auto mails = [&] {
        std::vector<std::string> out;
        for (auto& f : std::filesystem::directory_iterator(folder + "/outbox"))
            out.push_back(mirel::test::ReadAll(f.path()));
        return out;
    };
    auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("To: ana@example.com"), std::string::npos);
    auto at = sent[0].find("/api/user/confirm?token=");
    ASSERT_NE(at, std::string::npos);
    // Takes the link from its path to the end of the line. Scheme and host are left out because
    // Handle expects a request target.
    std::string target = sent[0].substr(at, sent[0].find('\n', at) - at);
    auto page = backend->Handle(target, "");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("E-mail confirmado"), std::string::npos);
    EXPECT_EQ(backend->Handle(target, "").status, 400) << "a link works once";
    EXPECT_EQ(confirmed()["success"], true);
    // On success the data member carries the confirmed address; before that it carried a message.
    EXPECT_EQ(confirmed()["data"], "ana@example.com");

    Call("/api/user/register", form); // the same e-mail stays confirmed
    EXPECT_EQ(confirmed()["success"], true);
    form[2].second = "bia@example.com";
    Call("/api/user/register", form);
    EXPECT_EQ(confirmed()["success"], false);
    // One mail for ana and one for bia: registering the already confirmed address again sent none.
    EXPECT_EQ(mails().size(), 2u);
    form[5].second = "X";
    Call("/api/user/register", form);
    EXPECT_EQ(status, 400);
}

// A balance of 50 + 120 + 30 + 30 = 230 shows which answers paid and that none paid twice.
TEST_F(BackendRulesTest, CampaignsAndChallengesPayOncePerDevice) {
    auto answer = [&](const std::string& id, const std::string& points) {
        return Call("/api/offerwall/answer", Device({{"campaign_id", id}, {"points", points}}));
    };
    // The points sent must equal those in the catalogue, 50 for campaign 1, so a client cannot
    // choose its own reward.
    EXPECT_EQ(answer("1", "500")["error"], "Os pontos da campanha não conferem.");
    EXPECT_EQ(answer("9", "50")["error"], "Campanha não encontrada.");
    EXPECT_EQ(answer("1", "50")["success"], true);
    EXPECT_EQ(answer("1", "50")["error"], "Campanha já respondida.");
    // Answering campaign 2 records the answer and pays nothing: the balance stays at 50 until the
    // postback adds 120. Campaign 1 was paid on answering, so a postback for it is refused below.
    EXPECT_EQ(answer("2", "120")["success"], true); // postback: paid by the partner's call
    EXPECT_EQ(backend->Get("points/d1"), "50");
    EXPECT_EQ(Call("/api/offerwall/postback", Device({{"campaign_id", "2"}}))["success"], true);
    EXPECT_EQ(Call("/api/offerwall/postback", Device({{"campaign_id", "2"}}))["error"],
              "Campanha já creditada.");
    EXPECT_EQ(Call("/api/offerwall/postback", Device({{"campaign_id", "1"}}))["success"], false);
    EXPECT_EQ(backend->Get("points/d1"), "170");

    // The daily challenge offered is the unanswered one of highest order.
    std::vector<int> offered;
    // Answers whatever is offered until nothing is left. The seeded catalogue holds three
    // challenges; the ASSERT_LT at the end stops the loop if an answered one keeps being offered.
    for (;;) {
        auto c = Call("/api/challenge/daily", Device());
        if (c["success"] == false) break;
        int id = c["reference_id"];
        offered.push_back(id);
        // 101 is over the limit for this challenge. The refused answer does not count as one,
        // since the valid answer below still succeeds.
        if (id == 1) {
            Args over = Device({{"reference_id", "1"}, {"action_points", "101"}, {"answered", "1"}});
            EXPECT_EQ(Call("/api/challenge/daily/answer", over)["error"],
                      "Os pontos do desafio passam do limite.");
        }
        // Challenge 3 is declined with answered = 0. That settles it like a real answer: it is not
        // offered again and a second answer fails.
        Args a = Device({{"reference_id", std::to_string(id)},
                         {"action_points", "30"},
                         {"answered", id == 3 ? "0" : "1"}});
        EXPECT_EQ(Call("/api/challenge/daily/answer", a)["success"], true);
        EXPECT_EQ(Call("/api/challenge/daily/answer", a)["success"], false);
        ASSERT_LT(offered.size(), 4u);
    }
    EXPECT_EQ(offered, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(backend->Get("points/d1"), "230"); // the declined challenge pays nothing
}

TEST_F(BackendRulesTest, RequestsItCannotReadGetAClearErrorNamingTheProblem) {
    // The targets are raw text passed to Handle, because Call would escape them and hide the
    // malformed ones. For example %C3%28 decodes to a UTF-8 lead byte followed by "(", which
    // cannot continue it. The error is a fragment that must occur in the reply's message.
    struct Case {
        std::string target;
        int status;
        std::string error;
    } cases[] = {
        {"/api/nothing", 404, "unknown operation /api/nothing"},
        {"/api/checkin?user_id=p1", 400, "missing argument game_code"},
        {"/api/checkin?user_id=p1&game_code=", 400, "argument game_code is empty"},
        {"/api/checkin?user_id=p%201&game_code=mirel", 400, "argument user_id must be printable ASCII"},
        {"/api/checkin?user_id=p1&user_id=p2&game_code=mirel", 400, "argument user_id is given twice"},
        {"/api/checkin?user_id=%zz&game_code=mirel", 400, "malformed escape in argument user_id"},
        {"/api/checkin?user_id=p1&game_code=mirel%", 400, "malformed escape"},
        {"/api/checkin?user_id=%C3%28&game_code=mirel", 400, "argument user_id is not UTF-8"},
        {"/api/checkin?user_id=p1%0A&game_code=mirel", 400, "control character"},
        {"/api/checkin?=x&game_code=mirel", 400, "an argument has no name"},
        {"/api/checkin/set?user_id=p1&game_code=mirel&check_in_days=0&current_day=8", 400,
         "argument current_day must be between 1 and 7, not 8"},
        {"/api/checkin/set?user_id=p1&game_code=mirel&check_in_days=x&current_day=1", 400,
         "argument check_in_days must be a whole number"},
        {"/api/points/gain?device_id=d1&type_event=k&points=99999999999999999999", 400,
         "must be a whole number"},
        {"/api/watch/"
         "withdraw?user_id=p1&game_code=mirel&value=1e3&key_type=Email&key=k&name=n&email=a@b.co&phone=1",
         400, "must be an amount such as 12.50"},
        {"/api/user/register?device_id=d1&name=A&email=not-mail&cep=1&bith_date=1&gender=F", 400,
         "argument email is not an e-mail address"},
        {"/api/user/country?device_id=d1&country=Brasil", 400, "argument country is longer than 2 bytes"},
        {"/api/user/country?device_id=d1&country=br", 400, "two-letter country code"},
        {"/api/checkin?" + std::string(9000, 'a'), 414, "request too long"},
    };
    for (auto& c : cases) {
        auto reply = backend->Handle(c.target, "");
        EXPECT_EQ(reply.status, c.status) << c.target;
        auto body = Json::parse(reply.body, nullptr, false);
        // Stops here if the body is no object, since reading a member from anything else would
        // throw. A missing error member reads as empty text below and fails the search.
        ASSERT_TRUE(body.is_object()) << c.target;
        EXPECT_EQ(body["success"], false) << c.target;
        EXPECT_NE(body.value("error", "").find(c.error), std::string::npos) << c.target << ": " << body;
    }
    // What arrived is in the log, readable or not, in order.
    auto received = backend->Requests();
    // Each case adds one log entry, including the unknown path and the overlong request, so index
    // 1 is the second case.
    ASSERT_EQ(received.size(), std::size(cases));
    EXPECT_EQ(received[1].query.Line(), "/api/checkin user_id=p1");
    EXPECT_EQ(received[0].sequence + 1, received[1].sequence);
}

TEST_F(BackendRulesTest, StaysAcrossRestartsAndIsSharedByTwoBackendsOnOneFolder) {
    Call("/api/rewards/user", Player());
    Call("/api/checkin/set", Player({{"check_in_days", "0"}, {"current_day", "1"}}));
    // Opened while the first backend is still running, so the check-in it sees must have come
    // through the shared folder.
    auto second = Open(); // another client's backend on the same folder
    EXPECT_EQ(Call(*second, "/api/checkin", Player())["checkInDoneToday"], true);
    // The old backend is gone before the new one opens, so what it reads afterwards comes from
    // disk.
    backend.reset();
    backend = Open();
    EXPECT_EQ(Call("/api/checkin", Player())["checkInDays"], 1);
    // The catalogue is written once; an entry changed by hand stays changed.
    backend->Set("offerwall/1", R"({"points":80})");
    // The new backend starts on a folder that already has a catalogue and must not put its default
    // of 50 points back over the 80.
    backend = Open();
    EXPECT_EQ(Call("/api/offerwall", Device())["campaigns"][0]["points"], 80);
}

TEST_F(BackendRulesTest, StateKeysReadAndWriteTheValuesTheRulesUse) {
    // Writing the key is enough to make the player known; no call to /api/rewards/user is needed
    // first.
    backend->Set("checkin/p1/day", "2");
    backend->Set("checkin/p1/last", "yesterday");
    backend->Set("checkin/p1/balance", "1.5");
    EXPECT_EQ(Call("/api/checkin", Player())["currentDay"], 3);
    // Values are stored in normal form, not as typed: "yesterday" became the date before
    // 2026-03-02, and "1.5" became "1.50".
    EXPECT_EQ(backend->Get("checkin/p1"), R"({"day":2,"last":"2026-03-01","balance":"1.50"})");
    // The suffix makes this a separate record, so the day of p1 itself stays 2.
    backend->Set("checkin/p1@other/day", "5");
    EXPECT_EQ(backend->Get("checkin/p1@other/day"), "5");
    EXPECT_EQ(backend->Get("checkin/p1/day"), "2");

    // Order 9 puts the new entry ahead of the seeded ones, so it is offered first; its id comes
    // from the key. Writing "null" below removes it and leaves the three seeded entries.
    backend->Set("challenge/4",
                 R"({"order":9,"url":"u","title":"Novo","description":"d","points":5,"country":"BR",)"
                 R"("created_at":"2026-03-01 08:00:00"})");
    EXPECT_EQ(Call("/api/challenge/daily", Device())["reference_id"], 4);
    backend->Set("challenge/4", "null");
    EXPECT_EQ(Call("/api/challenge/daily/list", {})["data"].size(), 3u);
    EXPECT_EQ(backend->Get("points/nobody"), "null");

    // Set reports a bad value by throwing BadRequest, not through a reply. offerwall/3 is a new
    // entry and needs its members complete, while offerwall/1 exists and may be given a single
    // member to change.
    struct Bad {
        std::string key, value, error;
    } bad[] = {
        {"checkin/p1/day", "8", "between 0 and 7"},
        {"checkin/p1/last", "tomorrow", "a date is"},
        {"watch/p1/balance", "1,50", "point as decimal separator"},
        {"offerwall/3", R"({"title":"x"})", "lacks \"description\""},
        {"offerwall/1", R"({"points":"many"})", "wrong type"},
        {"offerwall/1", R"({"colour":"red"})", "unknown member"},
        {"challenge/1", R"({"created_at":"ontem"})", "created_at"},
        {"confirmed/nobody", "true", "not registered"},
        {"wallet/d1", "3", "unknown key"},
    };
    for (auto& b : bad) {
        try {
            backend->Set(b.key, b.value);
            ADD_FAILURE() << b.key << " accepted " << b.value;
        } catch (const BadRequest& e) {
            EXPECT_NE(std::string(e.what()).find(b.error), std::string::npos) << b.key << ": " << e.what();
        }
    }
    EXPECT_EQ(Call("/api/offerwall", Device())["campaigns"][0]["points"], 50)
        << "a refused change changes nothing";
}

// A staged failure is used up by one request and is matched on the exact path without the query,
// so the one for /api/watch leaves /api/watch/seen alone.
TEST_F(BackendRulesTest, AStagedFailureAnswersTheNextRequestToItsPathOnly) {
    backend->FailNext("/api/checkin", mirel::devserver::FailMode::Status, 503);
    backend->FailNext("/api/watch", mirel::devserver::FailMode::Reply, 0, R"({"success":tru)");
    backend->FailNext("/api/watch/seen", mirel::devserver::FailMode::Timeout);
    EXPECT_EQ(backend->Handle("/api/checkin?user_id=p1&game_code=mirel", "").status, 503);
    // The player was never created, so this is a refusal by the rules, and it still carries status
    // 200.
    EXPECT_EQ(backend->Handle("/api/checkin?user_id=p1&game_code=mirel", "").status, 200);
    // The staged body comes back exactly as given, broken JSON included, although the request
    // lacks the arguments this path requires.
    EXPECT_EQ(backend->Handle("/api/watch?x=1", "").body, R"({"success":tru)");
    // A timeout is shown by the hold flag on the reply; the next request to the path no longer has
    // it.
    EXPECT_TRUE(backend->Handle("/api/watch/seen", "").hold);
    EXPECT_FALSE(backend->Handle("/api/watch/seen", "").hold);
}

} // namespace
