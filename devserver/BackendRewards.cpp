// The player's cash rewards: the daily check-in series and the watch-and-earn series, their
// balances and their withdrawals by Pix. Days begin at midnight in America/Sao_Paulo; every
// amount is kept in cents.
#include "devserver/BackendOperations.h"

#include <array>
#include <fmt/format.h>

namespace mirel::devserver::ops {

namespace {

// Check-in: a series of seven days; a missed day starts again at day 1 and keeps the money.
constexpr std::array<int64_t, 7> kCheckInAwardCents = {0, 10, 0, 50, 0, 100, 200};
// Watch and earn: five videos make a series worth R$ 0,50; two series a day.
constexpr int64_t kVideosPerSeries = 5;
constexpr int64_t kSeriesPerDay = 2;
constexpr int64_t kSeriesCents = 50;

// A working copy of one reward_players row; changes to it reach the database only when an UPDATE
// is run.
struct Player {
    std::string id, game;
    int64_t checkinDays = 0;
    std::string checkinLast;
    int64_t checkinCents = 0;
    std::string watchDate;
    // watchSeen counts videos of the current series and watchSeries the series already rescued,
    // both for watchDate. watchCents is the balance and does not depend on the day.
    int64_t watchSeen = 0, watchSeries = 0, watchCents = 0;
};

// Takes the player from the request, so a missing or malformed id throws BadRequest, while an
// unknown player gives nullopt. The row is not created here; callers answer kNotCreated.
std::optional<Player> Load(Call& call) {
    Player p;
    p.id = call.args.Id("user_id");
    p.game = call.args.Id("game_code");
    auto row = call.db.QueryOne(
        "SELECT checkin_days, checkin_last, checkin_cents, watch_date, watch_seen, watch_series, "
        "watch_cents FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
        {p.id, p.game});
    if (!row) return std::nullopt;
    // The indexes follow the column order of the SELECT, so both must change together.
    p.checkinDays = row->Int(0);
    p.checkinLast = row->Text(1);
    p.checkinCents = row->Int(2);
    p.watchDate = row->Text(3);
    p.watchSeen = row->Int(4);
    p.watchSeries = row->Int(5);
    p.watchCents = row->Int(6);
    return p;
}

// The reading operations send this under "error", the ones that change something under "status".
const char* kNotCreated = "Usuário não encontrado no Check-In/Assista e Ganhe.";

// Merged into several replies with update(), so the threshold the client sees is the one Withdraw
// enforces: 499 cents gives false, 500 gives true.
Json WithdrawFields(int64_t cents) {
    return {{"canWithdraw", cents >= kMinimumWithdrawalCents},
            {"minRescueValue", Reais(kMinimumWithdrawalCents)}};
}

// Can be repeated: for a player who exists the insert changes nothing, balances stay, and the
// reply is still a success with another text.
BackendReply CreateUser(Call& call) {
    auto id = call.args.Id("user_id");
    auto game = call.args.Id("game_code");
    int created = call.db.Run(
        "INSERT OR IGNORE INTO reward_players(player_id, game_code, created_at) VALUES(?1, ?2, ?3)",
        {id, game, call.NowMs()});
    return Reply({{"success", true}, {"status", created ? "Usuário criado." : "Usuário já existe."}});
}

struct Series {
    int64_t done = 0; // days checked in within the series
    bool doneToday = false;
    int64_t currentDay = 1; // today's day of the series (1-7)
};

// Works out the series from the stored day count and last date without writing anything. With 3
// days and a last date of yesterday it gives done 3, currentDay 4; with a last date of today, done
// 3 and currentDay 3.
Series CheckInSeries(const Player& p, const std::string& today) {
    // The count must be at least 1 because the console can store today's date with day 0, which is
    // not a finished check-in.
    if (p.checkinLast == today && p.checkinDays >= 1) return {p.checkinDays, true, p.checkinDays};
    // A count of 7 is left out, so the day after a full series falls through to day 1.
    if (p.checkinLast == AddDays(today, -1) && p.checkinDays < 7)
        return {p.checkinDays, false, p.checkinDays + 1};
    return {}; // never checked in, a day was missed, or the last series ended
}

// Reads only: after a missed day the reply shows day 1, while the row keeps its old count until
// the next check-in is accepted.
BackendReply GetCheckIn(Call& call) {
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"error", kNotCreated}});
    auto s = CheckInSeries(*p, call.today);
    Json awards = Json::array();
    // "award" is a flag and "value" the amount in reais: day 2 gives 1 and 0.1, day 1 gives 0 and
    // 0.
    for (auto cents : kCheckInAwardCents)
        awards.push_back({{"award", cents > 0 ? 1 : 0}, {"value", Reais(cents)}});
    Json body = {{"success", true},
                 {"awards", awards},
                 {"checkInDoneToday", s.doneToday},
                 {"currentDay", s.currentDay},
                 {"checkInDays", s.done},
                 {"accumulatedCheckInMoney", Reais(p->checkinCents)}};
    body.update(WithdrawFields(p->checkinCents));
    return Reply(body);
}

// The client sends back the checkInDays and currentDay it got from GetCheckIn, and the award is
// paid only if they still match the stored state.
BackendReply SetCheckIn(Call& call) {
    auto days = call.args.Int("check_in_days", 0, 7);
    auto day = call.args.Int("current_day", 1, 7);
    // Opened before Load so that the balance read and the one written belong to the same
    // transaction. Refusals return before any write and without Commit.
    Sqlite::Transaction t(call.db);
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"status", kNotCreated}});
    auto s = CheckInSeries(*p, call.today);
    // The balance is a parameter because a refusal reports the stored amount and a success the
    // increased one, which p does not hold.
    auto answer = [&](bool ok, const std::string& status, int64_t cents) {
        Json body = {{"success", ok}, {"status", status}, {"accumulatedCheckInMoney", Reais(cents)}};
        body.update(WithdrawFields(cents));
        return Reply(body);
    };
    if (s.doneToday) return answer(false, "O check-in de hoje já foi feito. Volte amanhã!", p->checkinCents);
    // With three days done and the last one yesterday, only check_in_days 3 with current_day 4
    // passes. After a missed day it is 0 with 1, so a client showing an old state is refused.
    if (day != s.currentDay || days != s.done)
        return answer(false, fmt::format("Dia de check-in inválido: hoje é o dia {}.", s.currentDay),
                      p->checkinCents);
    // Int has limited day to 1-7, so the index stays within 0-6; day 4 pays entry 3, 50 cents.
    int64_t award = kCheckInAwardCents[static_cast<size_t>(day - 1)];
    int64_t cents = p->checkinCents + award;
    // Storing the day together with today's date is what makes CheckInSeries report doneToday on
    // the next call, so a second award is refused.
    call.db.Run("UPDATE reward_players SET checkin_days = ?3, checkin_last = ?4, checkin_cents = ?5 "
                "WHERE player_id = ?1 AND game_code = ?2",
                {p->id, p->game, day, call.today, cents});
    t.Commit();
    std::string status =
        award ? fmt::format("Check-in do dia {} feito! Você ganhou R$ {}.", day, ReaisText(award))
              : fmt::format("Check-in do dia {} feito!", day);
    return answer(true, status, cents);
}

BackendReply CheckInBalance(Call& call) {
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"balance", 0.0}, {"error", kNotCreated}});
    return Reply({{"success", true}, {"balance", Reais(p->checkinCents)}});
}

// Withdraws the whole balance of one series kind by Pix, once.
BackendReply Withdraw(Call& call, const char* kind) {
    // Arguments are read before the transaction, so a malformed one throws without opening it.
    // Only user_id and game_code are read inside, by Load.
    auto cents = call.args.Cents("value");
    auto keyType = std::string(kKeyTypes[call.args.OneOf("key_type", kKeyTypes)]);
    auto key = call.args.Text("key", 100);
    auto name = call.args.Text("name", 120);
    auto email = call.args.Email("email");
    auto phone = call.args.Text("phone", 32);
    Sqlite::Transaction t(call.db);
    auto p = Load(call);
    auto refuse = [](const std::string& why) { return Reply({{"success", false}, {"status", why}}); };
    if (!p) return refuse(kNotCreated);
    bool checkIn = std::string_view(kind) == "checkin";
    int64_t balance = checkIn ? p->checkinCents : p->watchCents;
    // Must come before the balance tests: after a successful withdrawal the balance is 0, and a
    // resent request would otherwise be told about the minimum instead of the repeat.
    if (IsRepeat(call)) return refuse("Pedido repetido: este saque já foi feito hoje.");
    if (balance < kMinimumWithdrawalCents)
        return refuse(
            fmt::format("Você precisa ter no mínimo R$ {} para sacar.", ReaisText(kMinimumWithdrawalCents)));
    // The client must name the exact balance: with 750 cents, "7.50" passes and "7.00" is refused.
    // This is why the update below can simply write 0.
    if (cents != balance)
        return refuse(fmt::format("O valor pedido (R$ {}) não é o saldo disponível (R$ {}).",
                                  ReaisText(cents), ReaisText(balance)));
    // Clearing the balance, recording the withdrawal and marking the request are committed
    // together, so none of them can stand without the others.
    call.db.Run(checkIn
                    ? "UPDATE reward_players SET checkin_cents = 0 WHERE player_id = ?1 AND game_code = ?2"
                    : "UPDATE reward_players SET watch_cents = 0 WHERE player_id = ?1 AND game_code = ?2",
                {p->id, p->game});
    call.db.Run("INSERT INTO withdrawals(player_id, game_code, kind, cents, key_type, pix_key, name, email, "
                "phone, at) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                {p->id, p->game, std::string(kind), cents, keyType, key, name, email, phone, call.localTime});
    Remember(call);
    t.Commit();
    return Reply({{"success", true},
                  {"status", fmt::format("Saque de R$ {} pedido! O Pix chega em até 5 dias úteis.",
                                         ReaisText(cents))}});
}

// Operations are plain function pointers that take just the Call, so each kind needs its own
// function to pass the text along.
BackendReply WithdrawCheckIn(Call& call) {
    return Withdraw(call, "checkin");
}
BackendReply WithdrawWatch(Call& call) {
    return Withdraw(call, "watch");
}

// Today's watch-and-earn progress: the counts of another day do not carry over.
void Today(Player& p, const std::string& today) {
    // Must run after Load and before any test of the counts. It changes just the copy: GetWatch
    // shows the zeros without storing them, while WatchSeen and WatchRescue store them through
    // SaveWatch. watchCents is untouched.
    if (p.watchDate == today) return;
    p.watchDate = today;
    p.watchSeen = 0;
    p.watchSeries = 0;
}

// Writes the four watch columns and leaves the check-in ones alone. The values are absolute, not
// increments, so Load and this call belong in one transaction.
void SaveWatch(Call& call, const Player& p) {
    call.db.Run(
        "UPDATE reward_players SET watch_date = ?3, watch_seen = ?4, watch_series = ?5, watch_cents = ?6 "
        "WHERE player_id = ?1 AND game_code = ?2",
        {p.id, p.game, p.watchDate, p.watchSeen, p.watchSeries, p.watchCents});
}

BackendReply GetWatch(Call& call) {
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"error", kNotCreated}});
    Today(*p, call.today);
    bool done = p->watchSeries >= kSeriesPerDay;
    // WatchRescue sets the seen count back to 0, so once both series are rescued the reply shows 5
    // of 5 instead of 0 of 5.
    Json body = {{"success", true},
                 {"quantityMax", kVideosPerSeries},
                 {"quantityUser", done ? kVideosPerSeries : p->watchSeen},
                 {"rewardsBalance", Reais(p->watchCents)},
                 {"canRescue", !done && p->watchSeen >= kVideosPerSeries},
                 {"value", Reais(kSeriesCents)},
                 {"alreadyRescued", done}};
    body.update(WithdrawFields(p->watchCents));
    return Reply(body);
}

// Counts one video, up to five; after that the player has to rescue the series before more are
// counted.
BackendReply WatchSeen(Call& call) {
    Sqlite::Transaction t(call.db);
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"status", kNotCreated}});
    Today(*p, call.today);
    // Captures p by reference, so the reply after the increment carries the new count: the fifth
    // video already answers canRescue true.
    auto answer = [&](bool ok, const std::string& status) {
        Json body = {{"success", ok},
                     {"canRescue", p->watchSeries < kSeriesPerDay && p->watchSeen >= kVideosPerSeries},
                     {"rewardsBalance", Reais(p->watchCents)},
                     {"status", status}};
        body.update(WithdrawFields(p->watchCents));
        return Reply(body);
    };
    // Tested first because the seen count is 0 after the second rescue and would otherwise start a
    // third series.
    if (p->watchSeries >= kSeriesPerDay)
        return answer(false, "Você já resgatou o bônus de hoje, volte amanhã.");
    if (p->watchSeen >= kVideosPerSeries)
        return answer(false, "Você já viu todos os anúncios. Resgate sua recompensa.");
    ++p->watchSeen;
    SaveWatch(call, *p);
    t.Commit();
    return answer(true, fmt::format("Anúncio registrado: {} de {}.", p->watchSeen, kVideosPerSeries));
}

BackendReply WatchRescue(Call& call) {
    Sqlite::Transaction t(call.db);
    auto p = Load(call);
    auto refuse = [](const std::string& why) {
        return Reply({{"success", false}, {"status", why}, {"canRescueAgain", false}});
    };
    if (!p) return refuse(kNotCreated);
    Today(*p, call.today);
    if (p->watchSeries >= kSeriesPerDay) return refuse("Você já resgatou o bônus de hoje, volte amanhã.");
    if (p->watchSeen < kVideosPerSeries)
        return refuse("Veja todos os anúncios para resgatar sua recompensa.");
    // The five videos are exchanged for 50 cents, and clearing the count opens the next series.
    // Two series a day make at most 100 cents, so the 500 cent minimum takes at least five days of
    // watching.
    p->watchCents += kSeriesCents;
    ++p->watchSeries;
    p->watchSeen = 0;
    SaveWatch(call, *p);
    t.Commit();
    // canRescueAgain says that another series is left today, not that it can be rescued now: its
    // five videos must still be seen.
    return Reply({{"success", true},
                  {"status", fmt::format("Você resgatou R$ {}!", ReaisText(kSeriesCents))},
                  {"canRescueAgain", p->watchSeries < kSeriesPerDay}});
}

// Does not call Today because the balance carries over from day to day.
BackendReply WatchBalance(Call& call) {
    auto p = Load(call);
    if (!p) return Reply({{"success", false}, {"rewardsBalance", 0.0}, {"error", kNotCreated}});
    Json body = {{"success", true}, {"rewardsBalance", Reais(p->watchCents)}};
    body.update(WithdrawFields(p->watchCents));
    return Reply(body);
}

} // namespace

// The paths are the lookup keys of the table; assigning to one that is already there replaces its
// operation.
void AddRewardOperations(Operations& table) {
    table["/api/rewards/user"] = CreateUser;
    table["/api/checkin"] = GetCheckIn;
    table["/api/checkin/set"] = SetCheckIn;
    table["/api/checkin/balance"] = CheckInBalance;
    table["/api/checkin/withdraw"] = WithdrawCheckIn;
    table["/api/watch"] = GetWatch;
    table["/api/watch/seen"] = WatchSeen;
    table["/api/watch/rescue"] = WatchRescue;
    table["/api/watch/balance"] = WatchBalance;
    table["/api/watch/withdraw"] = WithdrawWatch;
}

} // namespace mirel::devserver::ops
