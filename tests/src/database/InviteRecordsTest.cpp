/*
 * Checks invite codes, indications and Pix payouts from the player's methods down to what the
 * server's tree holds afterwards. InviteRecordsTest signs in a player and replaces the random
 * source, so that generated codes are predictable; PixTradeTest adds a starting balance and
 * compares ledger, balance and requests. Most cases start an operation, pump virtual time until
 * its callback answers, then read the server directly. Where nothing may be written, they run the
 * engine a little longer first, so that a late write would show. Injected failures, latency, a cut
 * link and restarts exercise the paths where an update is refused or interrupted.
 */
#include "src/database/GainKey.h"
#include "src/database/LedgerAudit.h"
#include "src/storage/KeyGenerator.h"
#include "tests/src/database/CloudFixture.h"

using namespace Kovalto;
using namespace Kovalto::DataBase;
using nlohmann::json;

namespace {

// The player signed in here has no invite code yet; tests that need one generate it or set it on
// Player::current, which changes only the local object.
class InviteRecordsTest : public mirel::test::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // Candidate k is ten times the k-th digit of the alphabet "1234567890": 1111111111, 2222222222, ...
        UniqueKey::KeyGenerator::SetRandomSource([this](size_t n) {
            // Each group of four bytes holds the same value, the draw number followed by zeros, so
            // the ten digits of a candidate come out equal. The counter moves once per read, which
            // lets tests count candidates through drawn.
            std::vector<uint8_t> bytes(n, 0);
            for (size_t i = 0; i < n; i += 4)
                bytes[i] = static_cast<uint8_t>(drawn);
            ++drawn;
            return bytes;
        });
        Connect();
        ASSERT_TRUE(LoginAnonymous().isSuccess);
        uid = Uid();
    }
    void TearDown() override {
        // The source captures this fixture, so it must be gone before the fixture is destroyed.
        UniqueKey::KeyGenerator::SetRandomSource(nullptr);
        CloudFixture::TearDown();
    }
    // The code expected from draw k, counted from zero: Candidate(0) is 1111111111, Candidate(4)
    // is 5555555555 and Candidate(9) is 0000000000.
    static std::string Candidate(int k) { return std::string(10, "1234567890"[k % 10]); }

    // Turns a callback operation into a returned value. R has to be named by the caller, because
    // it cannot be deduced from a generic lambda, and it needs a default constructor for the case
    // where no answer comes within 10 virtual seconds.
    template <class R, class Start> R Wait(Start start) {
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, 10));
        return out.value_or(R());
    }
    ServerResultBase WaitBase(const std::function<void(ResultCallback)>& start) {
        return Wait<ServerResultBase>(start);
    }
    // A second player whose record exists on the server.
    void AddPlayer(const std::string& id, const std::string& code) {
        ASSERT_TRUE(services->ServerSet("players/" + id, json{{"invited_code", code}, {"mirel_points", 0}}));
        ASSERT_TRUE(services->ServerSet("players_invite_code/" + code, id));
    }
    // Reads without waiting; a path that holds nothing comes back as null, which the tests use to
    // show that nothing was written.
    json Server(const std::string& path) const { return services->ServerGet(path); }

    int drawn = 0;
    std::string uid;
};

TEST_F(InviteRecordsTest, AFreeFirstCandidateIsRegisteredInOneUpdate) {
    auto r = Wait<ServerResult<std::string>>([&](auto cb) { Player::current->GenerateInviteCodeDB(cb); });
    ASSERT_TRUE(r.isSuccess) << r.Message();
    EXPECT_EQ(r.result, Candidate(0));
    EXPECT_EQ(drawn, 1); // one candidate, so one read
    EXPECT_EQ(Player::current->invited_code, Candidate(0));
    // Only the index is waited for. The code and the time in the player's record are then read at
    // once, which works because they arrive in the same update.
    EXPECT_TRUE(ServerReaches("players_invite_code/" + Candidate(0), uid));
    EXPECT_EQ(Server("players/" + uid + "/invited_code"), Candidate(0));
    EXPECT_EQ(Server("players/" + uid + "/updated_at"), kNow);
}

TEST_F(InviteRecordsTest, TakenCandidatesAreSkippedAndFiveTakenGiveUp) {
    // Candidates 0 to 3 are taken, so the fifth draw, 5555555555, is the first free one.
    for (int k = 0; k < 4; ++k)
        AddPlayer("other" + std::to_string(k), Candidate(k));
    auto fifth = Wait<ServerResult<std::string>>([&](auto cb) { Player::current->GenerateInviteCodeDB(cb); });
    ASSERT_TRUE(fifth.isSuccess) << fifth.Message();
    EXPECT_EQ(fifth.result, Candidate(4));
    EXPECT_EQ(Server("players_invite_code/" + Candidate(4)), uid);

    // A new player finds the next five taken (the fifth by the first player).
    AddPlayer("other4", Candidate(5));
    // Draws 1 to 3 belong to other1 to other3, draw 4 to the player above and draw 5 to other4.
    // Five attempts move the counter from 1 to 6, and a sixth attempt would make it 7.
    drawn = 1; // candidates 1..5, all taken now
    auto before = Server("players_invite_code");
    auto r = Wait<ServerResult<std::string>>([&](auto cb) { schema()->GeneratedInviteCode("newcomer", cb); });
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.Message(), "Atingiu o limite maximo de requisicoes!");
    EXPECT_EQ(drawn, 6);
    // Time for a stray write to land before the index is compared with its earlier state.
    engine::Engine::RunFor(1);
    EXPECT_EQ(Server("players_invite_code"), before);
    EXPECT_TRUE(Server("players/newcomer").is_null());
}

TEST_F(InviteRecordsTest, CodesThatAreNotTenDigitsNeverReachAPath) {
    // A registered code makes the near misses below meaningful: one has an extra digit, one ends
    // in a slash, and one shows the same digits in full-width characters, which are several bytes
    // each in UTF-8.
    AddPlayer("inviter", "1234567890");
    for (std::string code :
         {"", "12345", "12345678901", "abcdefghij", "../players", "123456789/", "１２３４５６７８９０"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsValidInviteCode(code));
        auto r = WaitBase([&](auto cb) { Player::current->InsertInvitedCodeDB(code, cb); });
        EXPECT_FALSE(r.isSuccess);
        EXPECT_EQ(r.Message(), "O codigo inserido nao e valido!");
        // The lower-level call checks the code by itself too, so a caller that skips the player's
        // method still cannot put such text into a path.
        EXPECT_FALSE(
            WaitBase([&](auto cb) { schema()->IncrementInvitesCount(uid, 10, code, cb); }).isSuccess);
    }
    EXPECT_FALSE(
        WaitBase([&](auto cb) { schema()->UpdateIsInvitedPlayerInfo(uid, true, "../x", cb); }).isSuccess);
    // Leading zeros count, since a code is text and not a number.
    EXPECT_TRUE(IsValidInviteCode("0012345678"));
    engine::Engine::RunFor(1);
    EXPECT_TRUE(Server("user_invited_by_code").is_null());
    EXPECT_EQ(Player::current->invited_by_code, "");
}

TEST_F(InviteRecordsTest, AnUnknownCodeFailsAndWritesNothing) {
    // Ten digits pass the format check, so this refusal comes from the missing index entry; the
    // user sees the same message as for a malformed code.
    auto r = WaitBase([&](auto cb) { Player::current->InsertInvitedCodeDB("5555555555", cb); });
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.Message(), "O codigo inserido nao e valido!");
    engine::Engine::RunFor(1);
    EXPECT_TRUE(Server("user_invited_by_code").is_null());
    // The player's record does exist, with an empty string in this field, so the check is for
    // empty and not for null.
    EXPECT_EQ(Server("players/" + uid + "/invited_by_code"), "");
}

TEST_F(InviteRecordsTest, AnIndicationStoredBeforeLevelTenIsMadeValidLater) {
    AddPlayer("inviter", "1234567890");
    // Must be set before the code is inserted: the indication is stored at that moment, and at
    // level 5 it is stored with is_invited false.
    Player::current->last_level = 5;
    auto r = WaitBase([&](auto cb) { Player::current->InsertInvitedCodeDB("1234567890", cb); });
    ASSERT_TRUE(r.isSuccess) << r.Message();
    EXPECT_EQ(Player::current->invited_by_code, "1234567890");
    const std::string record = "user_invited_by_code/1234567890/users_invited/" + uid;
    // The whole record is compared, so a missing or an additional field would fail as well.
    EXPECT_TRUE(ServerReaches(record, json{{"id", uid}, {"is_invited", false}, {"created_at", kNow}}));
    EXPECT_EQ(Server("players/" + uid + "/invited_by_code"), "1234567890");

    // There is no callback to wait for, so the server is polled. The flag has to change in two
    // places, in the record under the inviter's code and in the player's own record.
    Player::current->SetInvitedDB(true);
    EXPECT_TRUE(ServerReaches(record + "/is_invited", true));
    EXPECT_TRUE(ServerReaches("players/" + uid + "/is_invited", true));
}

TEST_F(InviteRecordsTest, TheIndicationStatusCountsValidIndicationsAgainstRedeemedOnes) {
    // No code yet: nothing to count, but the Pix requests are there.
    Networking::PixUser pix;
    pix.name = "Ana";
    pix.transferred_money = "R$ 5,00";
    ASSERT_TRUE(WaitBase([&](auto cb) { Player::current->PixRequestByIndicationDB(pix, cb); }).isSuccess);
    auto none = Wait<ServerResult<Networking::IndicationStatus>>(
        [&](auto cb) { Player::current->GetInviteStatusDB(cb); });
    ASSERT_TRUE(none.isSuccess) << none.Message();
    EXPECT_EQ(none.result.redeemed_indications, 0);
    EXPECT_EQ(none.result.pending_indications, 0);
    ASSERT_EQ(none.result.pixRequests.size(), 1u);
    EXPECT_EQ(none.result.pixRequests[0].transferred_money, "R$ 5,00");
    EXPECT_EQ(none.result.pixRequests[0].status, Networking::PixUser::Status::pending);

    Player::current->invited_code = "9876543210";
    json invited = json::object();
    // Friends 0 to 22 are valid and the last two are not. With 10 already redeemed, 23 - 10 leaves
    // 13 pending, of which 10 are available for a payout; the 10 redeemed ones are worth 5.
    for (int i = 0; i < 25; ++i)
        invited["friend" + std::to_string(i)] =
            json{{"id", "friend" + std::to_string(i)}, {"is_invited", i < 23}};
    ASSERT_TRUE(services->ServerSet("user_invited_by_code/9876543210",
                                    json{{"users_invited", invited}, {"invites_count", 10}}));
    auto status = Wait<ServerResult<Networking::IndicationStatus>>(
        [&](auto cb) { Player::current->GetInviteStatusDB(cb); });
    ASSERT_TRUE(status.isSuccess) << status.Message();
    EXPECT_EQ(status.result.redeemed_indications, 10);
    EXPECT_EQ(status.result.pending_indications, 13);
    EXPECT_TRUE(status.result.is_avaliable());
    EXPECT_EQ(status.result.GetAvaliablePendingIndications(), 10);
    EXPECT_EQ(status.result.GetCashValueRedeemed(), 5);

    // Applies to one operation only. The error has to reach the caller with its message, and not
    // turn into a status with zero indications.
    services->FailNextOperation("Sem rede");
    auto failed = Wait<ServerResult<Networking::IndicationStatus>>(
        [&](auto cb) { Player::current->GetInviteStatusDB(cb); });
    EXPECT_FALSE(failed.isSuccess);
    EXPECT_EQ(failed.Message(), "Sem rede");
}

TEST_F(InviteRecordsTest, RedeemedIndicationsAreAddedByTheDatabase) {
    Player::current->invited_code = "9876543210";
    // No counter exists yet, so the first call takes the branch that logs Else. The second finds a
    // number, logs IF and adds to it: 10 + 20 = 30.
    ASSERT_TRUE(WaitBase([&](auto cb) { Player::current->IncrementReedemIndicationsDB(10, cb); }).isSuccess);
    EXPECT_TRUE(log.Contains("Else"));
    ASSERT_TRUE(WaitBase([&](auto cb) { Player::current->IncrementReedemIndicationsDB(20, cb); }).isSuccess);
    EXPECT_TRUE(log.Contains("IF"));
    EXPECT_TRUE(ServerReaches("user_invited_by_code/9876543210/invites_count", 30));

    // A counter that is not a number makes the increment fail, and the stored text is left as it
    // was instead of being replaced by 10.
    ASSERT_TRUE(services->ServerSet("user_invited_by_code/9876543210/invites_count", "dez"));
    auto odd = WaitBase([&](auto cb) { Player::current->IncrementReedemIndicationsDB(10, cb); });
    EXPECT_FALSE(odd.isSuccess);
    EXPECT_FALSE(
        WaitBase([&](auto cb) { Player::current->IncrementReedemIndicationsDB(-10, cb); }).isSuccess);
    EXPECT_EQ(Server("user_invited_by_code/9876543210/invites_count"), "dez");
}

TEST_F(InviteRecordsTest, FixingACodeWritesOnlyWhenItsIndexIsMissing) {
    Player::current->invited_code = "1111111111";
    // The index entry exists, although for another player. That is enough for the call to succeed
    // without writing, so neither the entry nor this player's stored code changes.
    ASSERT_TRUE(services->ServerSet("players_invite_code/1111111111", "someone-else"));
    ASSERT_TRUE(WaitBase([&](auto cb) { schema()->FixInviteCode(*Player::current, cb); }).isSuccess);
    engine::Engine::RunFor(1);
    EXPECT_EQ(Server("players_invite_code/1111111111"), "someone-else");
    EXPECT_TRUE(Server("players/" + uid + "/invited_code") == "");

    // No index entry for this code, so both the entry and the code in the player's record are
    // written.
    Player::current->invited_code = "2222222222";
    ASSERT_TRUE(WaitBase([&](auto cb) { schema()->FixInviteCode(*Player::current, cb); }).isSuccess);
    EXPECT_TRUE(ServerReaches("players_invite_code/2222222222", uid));
    EXPECT_EQ(Server("players/" + uid + "/invited_code"), "2222222222");

    Player::current->invited_code = "";
    EXPECT_FALSE(WaitBase([&](auto cb) { schema()->FixInviteCode(*Player::current, cb); }).isSuccess);
}

TEST_F(InviteRecordsTest, APixRequestIsStoredPendingWithTheServersTimeAndOnlyItsFilledFields) {
    Networking::PixUser pix;
    pix.name = "Ana Souza";
    pix.email = "ana@example.com";
    pix.cep = "01001-000";
    pix.state = "São Paulo";
    pix.phone = "(11) 91234-5678";
    pix.keyType = Networking::KeyType::PhoneNumber;
    pix.key = "+5511912345678";
    pix.transferred_money = "R$ 10,00";
    pix.status = Networking::PixUser::Status::done; // a new request is pending whatever the form says
    ASSERT_TRUE(WaitBase([&](auto cb) { Player::current->PixRequestForTradePoints(pix, cb); }).isSuccess);
    json requests = Server("pix_for_trade_points/" + uid);
    ASSERT_EQ(requests.size(), 1u);
    // Exact equality shows that fields left empty in the form are not stored. The request sits
    // under a generated key, hence the read through begin().
    EXPECT_EQ(requests.begin().value(), (json{{"name", "Ana Souza"},
                                              {"email", "ana@example.com"},
                                              {"cep", "01001-000"},
                                              {"state", "São Paulo"},
                                              {"phone", "(11) 91234-5678"},
                                              {"keyType", "PhoneNumber"},
                                              {"key", "+5511912345678"},
                                              {"transferred_money", "R$ 10,00"},
                                              {"created_at", kNow},
                                              {"status", "pending"}}));
}

// The money core: a request and its debit are one update.
class PixTradeTest : public InviteRecordsTest {
protected:
    void SetUp() override {
        // The base must come first, because it signs in the player who receives the points.
        InviteRecordsTest::SetUp();
        Player::current->SetPointsDB(1200, "level_bonus", "");
        // Waits for the bonus to be stored, so each trade starts with 1200 both locally and on the
        // server, and a failure injected later does not hit this booking.
        ASSERT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 1200));
        pix.name = "Ana";
        pix.keyType = Networking::KeyType::PhoneNumber;
        pix.key = "+5511912345678";
        pix.transferred_money = "R$ 10,00";
    }
    // Compares the server's balance, ledger entries and Pix requests of this player. An empty list
    // means that they agree.
    std::vector<std::string> Audit() const {
        return LedgerAudit::Check(Server("players/" + uid), Server("extract_points/" + uid + "/data_extract"),
                                  Server("pix_for_trade_points/" + uid));
    }
    // The debits in the local ledger, not the server's, with their keys. rfind from position 0
    // matches only at the start of the key.
    std::vector<std::pair<std::string, ExtractData>> PixDebits() const {
        std::vector<std::pair<std::string, ExtractData>> out;
        for (auto& [key, entry] : Player::current->GetExtractPoints().data_extract)
            if (key.rfind("pix_transfer_", 0) == 0) out.emplace_back(key, entry);
        return out;
    }
    Networking::PixUser pix;
};

TEST_F(PixTradeTest, TheRequestAndItsDebitLandTogether) {
    std::optional<ServerResultBase> done;
    // True means that the trade was accepted and started; whether it was stored is known only when
    // the callback runs. Unlike the overload without points, this one also books the debit.
    ASSERT_TRUE(Player::current->PixRequestForTradePoints(pix, 1000, [&](const auto& r) { done = r; }));
    EXPECT_EQ(Player::current->GetPoints(), 200); // at once, so a booking meanwhile counts the debit
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return done.has_value(); }, 10));
    ASSERT_TRUE(done->isSuccess) << done->Message();
    auto debits = PixDebits();
    ASSERT_EQ(debits.size(), 1u);
    // The prefix is followed by a 32-character id, so two trades do not share a ledger key.
    EXPECT_EQ(debits[0].first.size(), std::string("pix_transfer_").size() + 32);
    EXPECT_EQ(debits[0].second.point_received, -1000);
    EXPECT_EQ(debits[0].second.desc, "Transferência Pix");
    json stored = Server("extract_points/" + uid + "/data_extract/" + debits[0].first);
    EXPECT_EQ(stored, (json{{"point_received", -1000}, {"date", kNow}, {"desc", "Transferência Pix"}}));
    EXPECT_EQ(Server("players/" + uid + "/mirel_points"), 200);
    // The report is filed under the phone's local day. At kNow that is still January 1, while UTC
    // is already at January 2, so a key built from UTC would miss this entry.
    std::string day = CloudDB::ReportDayKey(CloudDB::LocalDayOf(kNow));
    EXPECT_EQ(Server("report_daily_points/" + day + "/pix_transfer/" + uid), -1000);
    EXPECT_EQ(Server("pix_for_trade_points/" + uid).size(), 1u);
    EXPECT_EQ(Audit(), std::vector<std::string>{});
}

TEST_F(PixTradeTest, PointsTheLedgerDoesNotHoldAreRefusedBeforeAnythingIsSent) {
    // One point more than the balance, nothing, and a negative amount that would turn the debit
    // into a credit. The refusal is told by the return value alone, and the callback is not
    // called.
    for (int coins : {1201, 0, -1000}) {
        SCOPED_TRACE(coins);
        bool called = false;
        EXPECT_FALSE(
            Player::current->PixRequestForTradePoints(pix, coins, [&](const auto&) { called = true; }));
        engine::Engine::RunFor(1);
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(Player::current->GetPoints(), 1200);
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
}

TEST_F(PixTradeTest, ARefusedUpdateStoresNeitherAndTakesTheDebitBackLocally) {
    // The latency keeps the trade under way while the next booking is made. The failure is set
    // before the trade, so the trade takes it and the level booking does not.
    services->SetLatencySeconds(0.2);
    services->FailNextOperation("Permission denied");
    std::optional<ServerResultBase> done;
    ASSERT_TRUE(Player::current->PixRequestForTradePoints(pix, 1000, [&](const auto& r) { done = r; }));
    // A level won while the update travels carries a total that counts the debit.
    Player::current->SetPointsDB(1, "level_1", "");
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return done.has_value(); }, 10));
    EXPECT_FALSE(done->isSuccess);
    EXPECT_TRUE(PixDebits().empty());
    // 1200 - 1000 + 1 gives 201 while the trade is pending; giving back the 1000 makes 1201. The
    // server has to end there too, although the level was booked on a total that counted the
    // debit.
    EXPECT_EQ(Player::current->GetPoints(), 1201);
    EXPECT_TRUE(ServerReaches("players/" + uid + "/mirel_points", 1201));
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
    EXPECT_EQ(Audit(), std::vector<std::string>{});
}

TEST_F(PixTradeTest, WithTheLinkCutTheTradeCompletesOnceWhenItReturns) {
    services->SetLink(platform::LinkState::Down);
    int answers = 0;
    ASSERT_TRUE(Player::current->PixRequestForTradePoints(pix, 1000, [&](const auto& r) {
        ++answers;
        EXPECT_TRUE(r.isSuccess) << r.Message();
    }));
    // With the link down the trade stays unanswered: it neither fails nor reaches the server, and
    // it is sent when the link returns.
    engine::Engine::RunFor(5);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
    services->SetLink(platform::LinkState::Up);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return answers > 0; }, 10));
    // Room for a second answer or a repeated send to show up before they are counted.
    engine::Engine::RunFor(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Server("pix_for_trade_points/" + uid).size(), 1u);
    EXPECT_EQ(Audit(), std::vector<std::string>{});

    Restart(); // sent once, also after the next start
    Connect();
    engine::Engine::RunFor(2);
    EXPECT_EQ(Server("pix_for_trade_points/" + uid).size(), 1u);
    EXPECT_EQ(Player::current->GetPoints(), 200);
}

TEST_F(PixTradeTest, AnAppEndingAtAnyMomentOfATradeLeavesBothOrNeither) {
    int trades = 0, confirmed = 0;
    // With 0.2 s of latency these moments fall before, during and after the exchange with the
    // server. Six trades of 100 use at most 600 of the 1200 points, so the balance check below
    // does not cut the series short.
    for (double end : {0.0, 0.1, 0.2, 0.3, 0.4, 0.6}) {
        // Set in each round, because Restart opens new services that do not carry the earlier
        // setting.
        services->SetLatencySeconds(0.2);
        if (Player::current->GetPoints() < 100) break;
        ASSERT_TRUE(Player::current->PixRequestForTradePoints(
            pix, 100, [&](const auto& r) { confirmed += r.isSuccess; }));
        ++trades;
        engine::Engine::RunFor(end);
        Restart();
        Connect();
        // No new sign-in is made after the restart; the session has to come back from the phone's
        // folder.
        ASSERT_TRUE(User::isLogin()) << end;
        // Lets an update kept from before the restart reach the server before the two sides are
        // compared.
        engine::Engine::RunFor(1);
        EXPECT_EQ(Audit(), std::vector<std::string>{}) << "ended " << end << " s into the trade";
        EXPECT_EQ(Player::current->GetPoints(), Player::current->GetPointsProtected()) << end;
    }
    // Whatever the database confirmed is there (and every trade ended on one side).
    EXPECT_GE(Server("pix_for_trade_points/" + uid).size(), static_cast<size_t>(confirmed));
    // Guards against a series in which no trade was confirmed, where the bound above would hold
    // trivially. The stored count may exceed the confirmed one, since an update can arrive and its
    // answer be lost with the app.
    EXPECT_GT(confirmed, 0);
    EXPECT_LE(Server("pix_for_trade_points/" + uid).size(), static_cast<size_t>(trades));
}

TEST_F(PixTradeTest, AnIndicationPayoutCountsItsIndicationsInTheSameUpdate) {
    Player::current->invited_code = "9876543210";
    pix.transferred_money = "R$ 5,00";
    services->FailNextOperation("Permission denied");
    // The overload with a count stores the request and raises invites_count together. After the
    // refusal neither may exist, or a payout could be recorded without using up its indications.
    EXPECT_FALSE(
        WaitBase([&](auto cb) { Player::current->PixRequestByIndicationDB(pix, 10, cb); }).isSuccess);
    engine::Engine::RunFor(1);
    EXPECT_TRUE(Server("pix_by_indication").is_null());
    EXPECT_TRUE(Server("user_invited_by_code").is_null());

    ASSERT_TRUE(WaitBase([&](auto cb) { Player::current->PixRequestByIndicationDB(pix, 10, cb); }).isSuccess);
    EXPECT_EQ(Server("pix_by_indication/" + uid).size(), 1u);
    EXPECT_EQ(Server("user_invited_by_code/9876543210/invites_count"), 10);
    // A payout for zero indications is refused.
    EXPECT_FALSE(WaitBase([&](auto cb) { Player::current->PixRequestByIndicationDB(pix, 0, cb); }).isSuccess);
}

} // namespace
