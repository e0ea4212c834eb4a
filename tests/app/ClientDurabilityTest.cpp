// The whole client killed at random moments while it wins levels: after every kill the stored
// total must equal the ledger's sum, and every level the map shows as won must have its entry.
#include "platform/EmbeddedServices.h"
#include "tests/app/KilledClient.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <random>

using nlohmann::json;

namespace {

constexpr int kLevels = 30; // levels on the shipped map

using mirel::test::ChildRun;
using mirel::test::ExecuteAll;
using mirel::test::SignUpScript;
using mirel::test::WinScript;
using mirel::test::WriteScript;

struct Chain : mirel::test::ClientFolders {
    bool signedUp = false;
    int frontier = 1;
    // Lines the sign-up run logged: about what a round logs before its first win.
    int startupLines = 12;
};

class ClientDurability : public mirel::test::EngineTest {
protected:
    // Checks what a killed client left on its server; returns the map's next level to win.
    int Check(const Chain& chain, const std::string& where) {
        platform::EmbeddedOptions options;
        options.durability = platform::Durability::Flush;
        auto opened = platform::EmbeddedServices::Open(chain.serverDir, TempDir("checker"), options);
        EXPECT_TRUE(opened) << where << ": " << opened.error;
        if (!opened) return chain.frontier;
        int frontier = 1;
        json players = opened.services->ServerGet("players");
        for (auto& [uid, player] : players.items()) {
            json ledger = opened.services->ServerGet("extract_points/" + uid + "/data_extract");
            int64_t sum = 0;
            for (auto& [key, entry] : ledger.items())
                sum += entry.value("point_received", int64_t(0));
            EXPECT_EQ(player.value("mirel_points", int64_t(0)), sum)
                << where << ": the total of " << uid << " is not its ledger's sum\n" << ledger.dump();
            json stars = player.value("level_stars", json::object());
            for (auto& [key, star] : stars.items()) {
                EXPECT_TRUE(ledger.contains(key)) << where << ": " << key << " shows as won without its entry";
                frontier = std::max(frontier, std::stoi(key.substr(6)) + 1);
            }
        }
        opened.services->Close();
        // The preferences, written by the background writer while the client ran, are whole.
        const std::string prefs = chain.dataDir + "/prefs.json";
        if (std::filesystem::exists(prefs)) {
            json stored = json::parse(mirel::test::ReadAll(prefs), nullptr, false);
            EXPECT_TRUE(stored.is_object()) << where << ": a torn preferences file";
        }
        return frontier;
    }
};

// Eight clients on their own folders run side by side; each round starts every client again on
// what the last one left, wins a few levels and is killed at a random point of its log.
TEST_F(ClientDurability, AClientKilledAtRandomPointsKeepsItsTotalEqualToItsLedger) {
    constexpr int kKills = 200, kChains = 8;
    std::mt19937 rng(20260302);
    std::vector<Chain> chains(kChains);
    int fresh = 0;
    auto renew = [&](Chain& c) {
        std::string base = TempDir("chain" + std::to_string(fresh++));
        c = Chain{{base + "/device", base + "/server"}};
    };
    for (auto& c : chains)
        renew(c);
    int kills = 0, wins = 0;
    for (int wave = 0; kills < kKills && wave < 4 * kKills / kChains; ++wave) {
        std::vector<ChildRun> runs(kChains);
        for (int i = 0; i < kChains; ++i) {
            Chain& c = chains[i];
            std::string file = c.dataDir + "-script.mirel";
            if (!c.signedUp) {
                runs[i].script = WriteScript(file, SignUpScript());
            } else {
                int count = std::min(4, kLevels + 1 - c.frontier);
                runs[i].script = WriteScript(file, WinScript(c.frontier, count));
                // A round logs about as much as the sign-up before its first win, then 2 lines per win.
                runs[i].killAfterLines =
                    std::uniform_int_distribution<int>(0, c.startupLines - 1 + 2 * count)(rng);
                runs[i].jitterMicros = std::uniform_int_distribution<int>(0, 4000)(rng);
            }
        }
        ExecuteAll(chains, runs);
        for (int i = 0; i < kChains; ++i) {
            Chain& c = chains[i];
            std::string where = "wave " + std::to_string(wave) + ", client " + std::to_string(i);
            if (!c.signedUp) {
                ASSERT_TRUE(WIFEXITED(runs[i].status) && WEXITSTATUS(runs[i].status) == 0)
                    << where << ": signing up failed, status " << runs[i].status;
                c.signedUp = true;
                c.startupLines = std::max(1, runs[i].lines);
            }
            kills += runs[i].killed;
            int frontier = Check(c, where);
            wins += frontier - c.frontier;
            c.frontier = frontier;
            if (c.frontier > kLevels) renew(c);
        }
        if (HasFailure()) return;
    }
    EXPECT_GE(kills, kKills);
    EXPECT_GT(wins, kKills / 8); // the kills did not all land before the first win
}

} // namespace
