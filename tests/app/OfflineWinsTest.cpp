// Levels won while the network is down, then the client ends before it returns (a quit, or a
// kill): at the next start online every point and star reaches the database, each once.
#include "platform/EmbeddedServices.h"
#include "tests/app/KilledClient.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

using mirel::test::ChildRun;
using mirel::test::Execute;
using mirel::test::WriteScript;

class OfflineDurability : public mirel::test::EngineTest {
protected:
    json Server(const mirel::test::ClientFolders& folders, const std::string& path) {
        platform::EmbeddedOptions options;
        options.durability = platform::Durability::Flush;
        auto opened = platform::EmbeddedServices::Open(folders.serverDir, TempDir("checker"), options);
        EXPECT_TRUE(opened) << opened.error;
        if (!opened) return nullptr;
        json value = opened.services->ServerGet(path);
        opened.services->Close();
        return value;
    }
    bool Run(const mirel::test::ClientFolders& folders, const std::string& name, const std::string& script,
             const std::string& killAt = "") {
        ChildRun run;
        run.script = WriteScript(folders.dataDir + "-" + name + ".mirel", script);
        run.killAfterText = killAt;
        Execute(folders, run);
        if (!killAt.empty()) return run.killed;
        return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    }
};

TEST_F(OfflineDurability, WinsWhileOfflineReachTheDatabaseOnceAfterAQuitOrAKill) {
    // The map opens online (the player is signed in), then the network goes.
    const std::string offlineWins =
        "ad interstitials off\nwait 4\npress Jogar\nwait-for == MapCanvas ==\nwait 3\nnet off\nplay 1\n"
        "win 3\nwait 1\npress Continuar\nwait 3\nwin 2\nwait 1\npress Continuar\nwait 3\n"
        "win 3\nwait 1\npress Continuar\nwait 3\n";
    const std::string online =
        "ad interstitials off\nwait 4\npress Jogar\nwait-for == MapCanvas ==\nwait 3\nquit\n";
    struct Case {
        std::string name, end, killAt;
    } cases[] = {
        {"quit", "quit\n", ""},
        // Killed once the third win is behind (the next level has opened), still offline.
        {"kill", "wait 3600\n", "Level 4 from the level pack"},
    };
    for (auto& c : cases) {
        std::string base = TempDir("offline-" + c.name);
        mirel::test::ClientFolders folders{base + "/device", base + "/server"};
        ASSERT_TRUE(Run(folders, "signup", mirel::test::SignUpScript())) << c.name;
        ASSERT_TRUE(Run(folders, "offline", offlineWins + c.end, c.killAt)) << c.name;
        json players = Server(folders, "players");
        ASSERT_EQ(players.size(), 1u) << c.name;
        std::string uid = players.begin().key();
        EXPECT_EQ(players[uid].value("mirel_points", 0), 0) << c.name << ": the network was off";
        // Twice online: the first start sends what was kept, the second must send nothing again.
        for (int start = 1; start <= 2; ++start) {
            ASSERT_TRUE(Run(folders, "online" + std::to_string(start), online)) << c.name;
            std::string where = c.name + ", start " + std::to_string(start);
            json player = Server(folders, "players/" + uid);
            EXPECT_EQ(player.value("mirel_points", 0), 3) << where;
            EXPECT_EQ(player.value("last_level", 0), 3) << where;
            EXPECT_EQ(player.value("level_stars", json()),
                      json::parse(R"({"level_1":{"star":3},"level_2":{"star":2},"level_3":{"star":3}})"))
                << where;
            json ledger = Server(folders, "extract_points/" + uid + "/data_extract");
            EXPECT_EQ(ledger.size(), 3u) << where << "\n" << ledger.dump();
            for (auto& [key, entry] : ledger.items())
                EXPECT_EQ(entry.value("point_received", 0), 1) << where << ": " << key;
            // The day's report counts each point once.
            int64_t reported = 0;
            json report = Server(folders, "report_daily_points");
            for (auto& [day, kinds] : report.items())
                for (auto& [kind, users] : kinds.items())
                    reported += users.value(uid, int64_t(0));
            EXPECT_EQ(reported, 3) << where;
        }
    }
}

} // namespace
