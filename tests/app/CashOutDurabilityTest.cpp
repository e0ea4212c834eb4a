// The whole client killed at random moments of a Pix trade: after every kill each stored request
// has its debit and each debit its request, and the stored total is the ledger's sum.
#include "platform/EmbeddedServices.h"
#include "src/database/LedgerAudit.h"
#include "tests/app/KilledClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FirstVisit.h"

#include <nlohmann/json.hpp>

#include <random>

using nlohmann::json;

namespace {

using mirel::test::ChildRun;
using mirel::test::ExecuteAll;
using mirel::test::WriteScript;

// The points pay for eight trades of 1000; a client that has stored all eight gets replaced, as a
// ninth could not be paid.
constexpr int kPoints = 8000, kOffer = 1000;

// One simulated user whose folders live on from round to round, so each client starts on whatever
// the last one left behind.
struct Chain : mirel::test::ClientFolders {
    bool ready = false;
    size_t trades = 0;  // requests stored so far
    int tradeLines = 0; // lines a whole trade round logs (its first round is not killed)
};

// Signs up, registers with the backend and receives the points to trade.
std::string SetUpScript() {
    // The ledger entry and the stored total get the same 8000 points, so the books balance before
    // the first trade and a later mismatch comes from the trades.
    return "ad interstitials off\nwait 4\n" + mirel::test::FirstHomeVisit() +
           "press Jogar\nwait 2\npress Continuar\nwait 3\n" + mirel::test::FirstMapVisit() +
           "back\nwait 2\n"
           "press Cadastro\nwait 1\ntype Name Ana Souza\ntype Email ana@exemplo.com\n"
           "type EmailAgain ana@exemplo.com\ntype BirthDate 01021990\npress Enviar\npress Confirmar\nwait 2\n"
           "db set extract_points/$uid/data_extract/level_bonus {\"point_received\":" +
           std::to_string(kPoints) + ",\"date\":1772452800000,\"desc\":\"\"}\n" +
           "db set players/$uid/mirel_points " + std::to_string(kPoints) + "\nwait 1\n";
}

std::string TradeScript() {
    // The offer pressed here has to cost kOffer points, because the test uses that constant to
    // tell when a client runs out.
    return "ad interstitials off\nwait 4\npress Sacar\npress Trocar pontos\npress R$ 10,00 1000 "
           "pontos\npress Pix\n"
           "type Name Ana Souza\ntype Email ana@exemplo.com\ntype Cep 01001000\ntype State São Paulo\n"
           "type Phone 11912345678\ntype Key 123.456.789-09\npress Enviar\nwait 2\n";
}

class CashOutDurability : public mirel::test::EngineTest {
protected:
    // Checks what a killed client left on its server; returns the requests stored.
    size_t Check(const Chain& chain, const std::string& where) {
        // The child has been waited for by now, so its server folder can be opened here; the
        // checker gets a temporary folder of its own and leaves the client's data folder alone.
        platform::EmbeddedOptions options;
        options.durability = platform::Durability::Flush;
        auto opened = platform::EmbeddedServices::Open(chain.serverDir, TempDir("checker"), options);
        EXPECT_TRUE(opened) << where << ": " << opened.error;
        // Returning the old count keeps a failed open from being reported a second time as a lost
        // request.
        if (!opened) return chain.trades;
        size_t requests = 0;
        json players = opened.services->ServerGet("players");
        for (auto& [uid, player] : players.items()) {
            json trades = opened.services->ServerGet("pix_for_trade_points/" + uid);
            json ledger = opened.services->ServerGet("extract_points/" + uid + "/data_extract");
            // The audit gets the player, the ledger and the requests together and returns its
            // findings as text, so an empty list means that the three agree.
            auto problems = Kovalto::DataBase::LedgerAudit::Check(player, ledger, trades);
            EXPECT_EQ(problems, std::vector<std::string>{}) << where << "\n"
                                                            << ledger.dump() << "\n"
                                                            << trades.dump();
            requests += trades.size();
        }
        // The next round's client opens this same folder, so it is closed before returning.
        opened.services->Close();
        return requests;
    }
};

TEST_F(CashOutDurability, APixTradeKilledAtRandomPointsLeavesTheRequestWithItsDebitOrNeither) {
    constexpr int kKills = 96, kChains = 8;
    // A fixed seed repeats the drawn line counts and delays, though the exact point of each kill
    // still depends on how the processes are scheduled.
    std::mt19937 rng(20260303);
    std::vector<Chain> chains(kChains);
    int fresh = 0;
    auto renew = [&](Chain& c) {
        std::string base = TempDir("trader" + std::to_string(fresh++));
        // Replacing the whole struct also clears ready, trades and tradeLines, so a renewed client
        // goes through set-up and a measuring round again before it is killed.
        c = Chain{{base + "/device", base + "/server"}};
    };
    for (auto& c : chains)
        renew(c);
    int kills = 0;
    size_t landed = 0;
    // Set-up and measuring rounds kill nobody, and a child may finish before its kill, so the
    // waves needed vary; the limit of 4 * 96 / 8 = 48 waves ends the loop if kills stay rare.
    for (int wave = 0; kills < kKills && wave < 4 * kKills / kChains; ++wave) {
        std::vector<ChildRun> runs(kChains);
        for (int i = 0; i < kChains; ++i) {
            Chain& c = chains[i];
            std::string file = c.dataDir + "-script.mirel";
            if (!c.ready) {
                runs[i].script = WriteScript(file, SetUpScript());
            } else {
                runs[i].script = WriteScript(file, TradeScript());
                // The request goes out in the last lines of a round: kill in its second half.
                if (c.tradeLines > 0) {
                    // With 40 measured lines the kill comes after 20 to 40 lines. If the log ends
                    // before the drawn count, the child finishes unharmed and does not count as a
                    // kill.
                    runs[i].killAfterLines =
                        std::uniform_int_distribution<int>(c.tradeLines / 2, c.tradeLines)(rng);
                    // Up to 4 ms more, so that kills also land between two log lines and not just
                    // after one.
                    runs[i].jitterMicros = std::uniform_int_distribution<int>(0, 4000)(rng);
                }
            }
        }
        // Returns once all eight children have ended, so the checks below do not race with a
        // running client.
        ExecuteAll(chains, runs);
        for (int i = 0; i < kChains; ++i) {
            Chain& c = chains[i];
            std::string where = "wave " + std::to_string(wave) + ", client " + std::to_string(i);
            if (!c.ready) {
                ASSERT_TRUE(WIFEXITED(runs[i].status) && WEXITSTATUS(runs[i].status) == 0)
                    << where << ": setting up failed, status " << runs[i].status;
                c.ready = true;
            } else if (c.tradeLines == 0) {
                // The first trade round ran to its end, so its line count gives the range for the
                // later kills.
                c.tradeLines = runs[i].lines;
            }
            kills += runs[i].killed;
            // Unkilled rounds are checked too, set-up included, so a broken starting state shows
            // before any kill.
            size_t trades = Check(c, where);
            // Requests are only added within one client's life, so a smaller count means that a
            // kill lost one already stored.
            EXPECT_GE(trades, c.trades) << where << ": a stored request went away";
            landed += trades - c.trades;
            c.trades = trades;
            // After seven trades 8 * 1000 is not above 8000 and the client stays; after eight, 9 *
            // 1000 is, and it starts over in new folders.
            if ((c.trades + 1) * kOffer > kPoints) renew(c);
        }
        // Stops after the first wave with a failure, before new rounds change the folders it was
        // found in.
        if (HasFailure()) return;
    }
    EXPECT_GE(kills, kKills);
    EXPECT_GT(landed, 0u) << "no kill came after a trade was stored";
}

} // namespace
