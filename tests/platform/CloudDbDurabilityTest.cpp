// The service's data on disk: restarts, the folder lock, the plain export, torn journals, and a
// child process killed at random points of a stream of writes.
#include "platform/DiskSpace.h"
#include "platform/DurableFile.h"
#include "platform/clouddb/CloudDbServer.h"
#include "tests/support/CloudTest.h"
#include "tests/support/SyncGate.h"
#include <xxhash.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;

namespace {

class CloudDbDurability : public mirel::test::CloudTest {};

TEST_F(CloudDbDurability, ConfirmedWritesSurviveARestartAndTreeJsonIsAPlainExport) {
    SetNow("players/u1", {{"points", 10}, {"levels", json::array({nullptr, 3, 2})}});
    UpdateNow("players/u1", {{"points", 11}, {"name", "Ana"}});
    Restart();
    EXPECT_EQ(GetNow("players/u1/points").value, 11);
    EXPECT_EQ(GetNow("players/u1/levels").value, json::array({nullptr, 3, 2}));
    // After a clean close tree.json holds everything, as the hosted export does (no arrays).
    json exported = json::parse(mirel::test::ReadAll(serverDir + "/clouddb/tree.json"));
    EXPECT_EQ(exported,
              json::parse(R"({"players":{"u1":{"levels":{"1":3,"2":2},"name":"Ana","points":11}}})"));
}

TEST_F(CloudDbDurability, TreeJsonCatchesUpWithinSecondsWhileRunning) {
    SetNow("live", 1);
    auto exported = [&] {
        return json::parse(mirel::test::ReadAll(serverDir + "/clouddb/tree.json"), nullptr, false);
    };
    EXPECT_EQ(mirel::test::ReadAll(serverDir + "/clouddb/tree.json").find("live"), std::string::npos);
    RunFor(CloudOptions().snapshotAfterSeconds + 0.5);
    ASSERT_TRUE(cloud().WaitForSnapshot()); // written in the background
    EXPECT_EQ(exported(), json({{"live", 1}}));
    EXPECT_EQ(mirel::test::ReadAll(serverDir + "/clouddb/journal.log"), "");
}

TEST_F(CloudDbDurability, TheJournalAloneRestoresWritesWithAnyKeyText) {
    std::string odd = "quote\"back\\slash ç 😀 ~";
    ASSERT_TRUE(SetNow("keys/" + odd, {{"v", 1.5}}).isSuccess);
    ASSERT_TRUE(UpdateNow("keys", {{"n", 7}, {"s", "texto"}}).isSuccess);
    // A copy of the folder as a crash would leave it: tree.json without these, the journal with them.
    std::string copy = TempDir("copy");
    std::filesystem::copy(serverDir + "/clouddb", copy, std::filesystem::copy_options::recursive);
    std::string error;
    auto server = platform::CloudDbServer::Open(copy, CloudOptions(), error);
    ASSERT_TRUE(server) << error;
    platform::DbPath p;
    ASSERT_TRUE(platform::DbPath::Parse("keys", p));
    EXPECT_EQ(server->Get(p), json({{odd, {{"v", 1.5}}}, {"n", 7}, {"s", "texto"}}));
}

TEST_F(CloudDbDurability, ASecondOpenOfTheServerFolderGetsAClearError) {
    auto second = platform::EmbeddedServices::Open(serverDir, TempDir("other"), CloudOptions());
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("in use"), std::string::npos) << second.error;
    CloseCloud();
    auto third = platform::EmbeddedServices::Open(serverDir, TempDir("other"), CloudOptions());
    EXPECT_TRUE(third) << third.error; // released at close
    third.services->Close();
    OpenCloud();
}

TEST_F(CloudDbDurability, TwoDeviceFoldersShareOneServerFolderInTurn) {
    SetNow("shared", 1);
    CloseCloud();
    std::string phoneA = deviceDir;
    deviceDir = TempDir("phoneB");
    OpenCloud();
    EXPECT_EQ(GetNow("shared").value, 1);
    SetNow("shared", 2);
    CloseCloud();
    deviceDir = phoneA;
    OpenCloud();
    EXPECT_EQ(GetNow("shared").value, 2);
}

TEST_F(CloudDbDurability, ATornOrDamagedJournalLoadsUpToTheLastWholeRecord) {
    SetNow("a", 1);
    SetNow("b", 2);
    std::string journal = serverDir + "/clouddb/journal.log";
    std::string good = mirel::test::ReadAll(journal);
    ASSERT_FALSE(good.empty());
    CloseCloud(); // writes the snapshot and empties the journal
    struct Case {
        std::string name, tail;
        bool keepsUnreadable;
    } cases[] = {
        {"torn append", good.substr(0, good.size() / 2 + 3), false},
        {"flipped byte",
         [&] {
             std::string s = good;
             s[s.size() - 5] ^= 1;
             return s;
         }(),
         true},
        {"garbage", "not a record\n", true},
    };
    for (auto& c : cases) {
        std::string dir = TempDir("torn");
        std::filesystem::create_directories(dir + "/clouddb");
        // tree.json holds a=1; the journal holds b=3 then the damaged tail.
        std::ofstream(dir + "/clouddb/tree.json") << R"({"a":1})";
        auto stream = std::ofstream(dir + "/clouddb/journal.log", std::ios::binary);
        std::string line = "{\"s\":1,\"w\":[[\"b\",3]]}";
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", XXH32(line.data(), line.size(), 0));
        stream << hash << ' ' << line << '\n' << c.tail;
        stream.close();
        auto opened = platform::EmbeddedServices::Open(dir, TempDir("dev"), CloudOptions());
        ASSERT_TRUE(opened) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.services->ServerGet(""), json({{"a", 1}, {"b", 3}})) << c.name;
        ASSERT_TRUE(opened.services->ServerSet("c", 4)); // appends cleanly after the cut
        opened.services->Close();
        bool kept = false;
        for (auto& e : std::filesystem::directory_iterator(dir + "/clouddb"))
            kept |= e.path().filename().string().rfind("journal.unreadable", 0) == 0;
        EXPECT_EQ(kept, c.keepsUnreadable) << c.name;
        auto again = platform::EmbeddedServices::Open(dir, TempDir("dev"), CloudOptions());
        ASSERT_TRUE(again) << again.error;
        EXPECT_EQ(again.services->ServerGet(""), json({{"a", 1}, {"b", 3}, {"c", 4}})) << c.name;
        again.services->Close();
    }
    OpenCloud();
}

// state.json may be ahead of the journal (a power cut that kept the new state.json but not the
// new tree.json, or files copied from elsewhere): the journal's records are kept, never dropped.
TEST_F(CloudDbDurability, ASnapshotNumberedAboveTheJournalKeepsBoth) {
    auto line = [](int seq, const std::string& writes) {
        std::string body = "{\"s\":" + std::to_string(seq) + ",\"w\":" + writes + "}";
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", XXH32(body.data(), body.size(), 0));
        return std::string(hash) + ' ' + body + '\n';
    };
    struct Case {
        std::string name, tree;
        int stateSeq;
        std::string journal;
        json expected;
        bool inconsistent;
    } cases[] = {
        {"journal's records missing from the snapshot",
         R"({"a":1,"keep":9})",
         10,
         line(3, R"([["b",2]])") + line(4, R"([["a",5]])"),
         {{"a", 5}, {"b", 2}, {"keep", 9}},
         true},
        {"missing records, then newer ones",
         R"({"a":1})",
         10,
         line(3, R"([["b",2]])") + line(11, R"([["c",3]])"),
         {{"a", 1}, {"b", 2}, {"c", 3}},
         true},
        {"a crash before the journal was emptied",
         R"({"a":5,"b":2})",
         4,
         line(3, R"([["b",2]])") + line(4, R"([["a",5]])"),
         {{"a", 5}, {"b", 2}},
         false},
        {"the same, with a record overwritten later",
         R"({"a":5})",
         4,
         line(3, R"([["a",1]])") + line(4, R"([["a",5]])"),
         {{"a", 5}},
         false},
        {"consistent records, then newer ones",
         R"({"a":5})",
         4,
         line(4, R"([["a",5]])") + line(5, R"([["c",3]])"),
         {{"a", 5}, {"c", 3}},
         false},
        // A crash between the renames of a snapshot's two files, its journal still holding records
        // of the one before: the new tree.json, the old state.json.
        {"a crash between the renames",
         R"({"a":2,"b":1})",
         2,
         line(1, R"([["a",1]])") + line(2, R"([["b",1]])") + line(3, R"([["a",2]])"),
         {{"a", 2}, {"b", 1}},
         false},
    };
    for (auto& c : cases) {
        log.Clear();
        std::string dir = TempDir("ahead");
        std::string db = dir + "/clouddb";
        std::filesystem::create_directories(db);
        std::ofstream(db + "/tree.json") << c.tree;
        std::ofstream(db + "/state.json") << json{{"seq", c.stateSeq}}.dump();
        std::ofstream(db + "/journal.log", std::ios::binary) << c.journal;
        auto opened = platform::EmbeddedServices::Open(dir, TempDir("dev"), CloudOptions());
        ASSERT_TRUE(opened) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.services->ServerGet(""), c.expected) << c.name;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "is ahead of its journal"), c.inconsistent) << c.name;
        std::vector<std::string> asides;
        for (auto& e : std::filesystem::directory_iterator(db))
            if (e.path().filename().string().rfind("set-aside-", 0) == 0) asides.push_back(e.path().string());
        ASSERT_EQ(asides.size(), c.inconsistent ? 1u : 0u) << c.name;
        if (c.inconsistent) {
            // The files as they were, before anything was changed.
            EXPECT_EQ(mirel::test::ReadAll(asides[0] + "/tree.json"), c.tree) << c.name;
            EXPECT_EQ(mirel::test::ReadAll(asides[0] + "/journal.log"), c.journal) << c.name;
            EXPECT_EQ(json::parse(mirel::test::ReadAll(asides[0] + "/state.json"))["seq"], c.stateSeq) << c.name;
        }
        // New writes are numbered above both, and a second start finds nothing to repair.
        ASSERT_TRUE(opened.services->ServerSet("n", 1));
        opened.services->Close();
        log.Clear();
        auto again = platform::EmbeddedServices::Open(dir, TempDir("dev"), CloudOptions());
        ASSERT_TRUE(again) << again.error;
        json withN = c.expected;
        withN["n"] = 1;
        EXPECT_EQ(again.services->ServerGet(""), withN) << c.name;
        EXPECT_FALSE(log.Contains("is ahead of its journal")) << c.name;
        again.services->Close();
    }
}

// A background snapshot stopped after any of its steps (a crash there, or a failed rename) leaves
// files that load with every confirmed write, also those confirmed while it was being written; the
// stopped snapshot is written again later.
TEST_F(CloudDbDurability, ABackgroundSnapshotStoppedAtAnyStepLosesNoConfirmedWrite) {
    const std::string steps[] = {"tree.json written", "tree.json renamed", "state.json written",
                                 "state.json renamed"};
    json confirmed = json::object();
    int n = 0;
    for (auto& step : steps) {
        for (int k = 0; k < 3; ++k, ++n) {
            ASSERT_TRUE(SetNow("c/" + std::to_string(n), n).isSuccess) << step;
            confirmed[std::to_string(n)] = n;
        }
        // The writer stops once at the step, until the test lets it go on (always, even on a failure).
        struct Gate {
            std::atomic<bool> fired{false};
            std::promise<void> reached, release;
            std::shared_future<void> released = release.get_future().share();
            ~Gate() {
                release.set_value();
                platform::CloudDbServer::SetSnapshotStepHook({});
            }
        };
        auto gate = std::make_shared<Gate>();
        platform::CloudDbServer::SetSnapshotStepHook(
            [step, g = gate.get(), released = gate->released](const std::string& at) {
                if (at != step || g->fired.exchange(true)) return true;
                g->reached.set_value();
                released.wait();
                return false;
            });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return cloud().SnapshotBeingWritten(); }, 120)) << step;
        gate->reached.get_future().wait();
        // Writes go on while the writer is stopped.
        ASSERT_TRUE(SetNow("c/" + std::to_string(n), n).isSuccess) << step;
        confirmed[std::to_string(n)] = n;
        ++n;
        // What a crash at this point leaves on disk.
        std::string crashed = TempDir("crashed");
        std::filesystem::copy(serverDir + "/clouddb", crashed + "/clouddb",
                              std::filesystem::copy_options::recursive);
        gate.reset();
        EXPECT_FALSE(cloud().WaitForSnapshot()) << step;

        std::string error;
        auto server = platform::CloudDbServer::Open(crashed + "/clouddb", CloudOptions(), error);
        ASSERT_TRUE(server) << step << ": " << error;
        platform::DbPath c;
        ASSERT_TRUE(platform::DbPath::Parse("c", c));
        EXPECT_EQ(server->Get(c), confirmed) << step;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database snapshot failed"));
    // The stopped snapshots are written again: the journal is emptied and a restart has everything.
    RunFor(70);
    ASSERT_TRUE(cloud().WaitForSnapshot());
    EXPECT_EQ(mirel::test::ReadAll(serverDir + "/clouddb/journal.log"), "");
    EXPECT_EQ(json::parse(mirel::test::ReadAll(serverDir + "/clouddb/tree.json"))["c"], confirmed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Disk writes work again"));
    Restart();
    EXPECT_EQ(cloud().ServerGet("c").size(), confirmed.size());
}

TEST_F(CloudDbDurability, ADamagedTreeJsonIsRefusedNotOverwritten) {
    CloseCloud();
    std::ofstream(serverDir + "/clouddb/tree.json") << "{\"a\":";
    auto opened = platform::EmbeddedServices::Open(serverDir, deviceDir, CloudOptions());
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.error.find("tree.json"), std::string::npos) << opened.error;
    EXPECT_EQ(mirel::test::ReadAll(serverDir + "/clouddb/tree.json"), "{\"a\":");
    std::ofstream(serverDir + "/clouddb/tree.json") << "{}";
    OpenCloud();
}

// A child process writes a stream and reports each confirmed write through a pipe; it is killed
// at a random moment. After each kill every reported write must be there and the data must load.
TEST_F(CloudDbDurability, WritesReportedDoneSurviveAKillAtAnyPoint) {
    CloseCloud();
    std::mt19937 rng(20261223);
    int next = 0;
    const int rounds = 200;
    std::set<int> reported;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        int first = next;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            auto options = CloudOptions();
            options.snapshotAfterJournalBytes = 2048; // snapshots happen often, so kills hit them too
            auto opened = platform::EmbeddedServices::Open(serverDir, deviceDir, options);
            if (!opened) ::_exit(3);
            auto database = opened.services->database();
            int fd = fds[1];
            for (int i = first;; ++i) {
                auto report = [fd, i](const platform::WriteResult& r) {
                    if (r.isSuccess && ::write(fd, &i, sizeof i) != sizeof i) ::_exit(4);
                };
                if (i % 3 == 0)
                    database->UpdateChildren("", {{"stream/" + std::to_string(i), i}, {"meta/last", i}},
                                             report);
                else
                    database->SetValue("stream/" + std::to_string(i), i, report);
                if (i % 2) engine::Engine::Tick(1.0f / 60);
            }
        }
        ::close(fds[1]);
        int want = std::uniform_int_distribution<int>(0, 40)(rng);
        int got = 0, value = 0;
        while (got < want && ::read(fds[0], &value, sizeof value) == sizeof value) {
            reported.insert(value);
            ++got;
        }
        // A little more random time, so the kill also lands between reports.
        std::atomic<int> spin = std::uniform_int_distribution<int>(0, 20000)(rng);
        while (spin.fetch_sub(1, std::memory_order_relaxed) > 0) {
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
        while (::read(fds[0], &value, sizeof value) == sizeof value)
            reported.insert(value);
        ::close(fds[0]);

        auto opened = platform::EmbeddedServices::Open(serverDir, deviceDir, CloudOptions());
        ASSERT_TRUE(opened) << "round " << round << ": " << opened.error;
        json stream = opened.services->ServerGet("stream");
        for (int i : reported) {
            json v = stream.is_array() ? (i < int(stream.size()) ? stream[i] : json())
                                       : stream.value(std::to_string(i), json());
            ASSERT_EQ(v, i) << "round " << round << ": confirmed write " << i << " is missing";
        }
        // Go on after the highest index written so far (confirmed or not).
        int top = first;
        if (stream.is_array())
            top = std::max(top, int(stream.size()));
        else if (stream.is_object())
            for (auto& [k, v] : stream.items())
                top = std::max(top, std::stoi(k) + 1);
        next = top + 1;
        opened.services->Close();
    }
    EXPECT_GT(reported.size(), std::size_t(rounds)); // the kills did land between confirmations
    OpenCloud();
}

} // namespace

namespace {

class CloudDbFullDisk : public mirel::test::CloudTest {
protected:
    void TearDown() override {
        platform::DiskSpace::InjectWriteError(0);
        CloudTest::TearDown();
    }
    int DiskErrors() const { return log.Count(engine::LogLevel::Error); }
    int fulls = 0, recovered = 0; // outlive the test body: the close at tear-down may still report
};

// A full disk: the session goes on from memory (reads, local writes, start-up), confirmations wait,
// the log says so once and then once a minute, and everything is written when space returns.
TEST_F(CloudDbFullDisk, WritesWaitInMemoryAndAreSavedWhenSpaceReturns) {
    SetNow("a", 1);
    platform::DiskSpace::OnFull().AddListener([&] { ++fulls; });
    platform::DiskSpace::OnRecovered().AddListener([&] { ++recovered; });
    platform::DiskSpace::InjectWriteError(ENOSPC);
    std::optional<platform::WriteResult> written;
    db()->SetValue("b", 2, [&](const platform::WriteResult& r) { written = r; });
    RunFor(10);
    EXPECT_FALSE(written) << "confirmed before it was on disk";
    EXPECT_EQ(GetNow("a").value, 1); // reads are answered
    EXPECT_EQ(GetNow("b").value, 2); // the local view has the write
    EXPECT_EQ(fulls, 1);
    EXPECT_EQ(DiskErrors(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No space left on device"));
    RunFor(120);
    EXPECT_GE(DiskErrors(), 2);
    EXPECT_LE(DiskErrors(), 3); // once a minute, not every frame
    EXPECT_EQ(fulls, 1);
    EXPECT_TRUE(platform::DiskSpace::Full());

    platform::DiskSpace::InjectWriteError(0);
    RunFor(61); // the longest back-off
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->isSuccess) << written->error;
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(platform::DiskSpace::Full());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Disk writes work again"));
    Restart();
    EXPECT_EQ(cloud().ServerGet("b"), 2);
    // A second episode is reported again.
    platform::DiskSpace::InjectWriteError(ENOSPC);
    db()->SetValue("c", 3, {});
    RunFor(2);
    EXPECT_EQ(fulls, 2);
}

} // namespace

namespace {

// Synced to the disk as the game played in real time is: the journal and the write queue on
// their syncers' threads.
class BackgroundSync : public mirel::test::CloudTest {
protected:
    platform::EmbeddedOptions CloudOptions() const override {
        auto o = CloudTest::CloudOptions();
        o.durability = platform::Durability::Sync;
        o.journalSync = journal;
        return o;
    }
    void TearDown() override {
        gate.Open(); // a failed test must not leave a sync held while the services close
        CloudTest::TearDown();
    }
    platform::JournalSync journal = platform::JournalSync::Background;
    mirel::test::SyncGate gate;
};

TEST_F(BackgroundSync, AWriteIsConfirmedOnlyOnceItsJournalIsSyncedAndTheFramesGoOnMeanwhile) {
    gate.Close("/journal.log");
    std::optional<platform::WriteResult> done;
    db()->SetValue("a", 1, [&](const platform::WriteResult& r) { done = r; });
    Frames(30); // would never return if a frame waited for the held sync (it does after a second)
    EXPECT_FALSE(done);
    EXPECT_TRUE(cloud().Busy()); // the console does not take the session as settled
    EXPECT_NE(mirel::test::ReadAll(serverDir + "/clouddb/journal.log").find("\"a\""), std::string::npos);
    // A write to another path meanwhile waits too: confirmations keep their order.
    std::optional<platform::WriteResult> later;
    db()->SetValue("b", 2, [&](const platform::WriteResult& r) { later = r; });
    Frames(10);
    EXPECT_FALSE(later);
    gate.Open();
    cloud().WaitForJournalSync(); // virtual frames outrun a real disk
    Frames(2);
    ASSERT_TRUE(done && later);
    EXPECT_TRUE(done->isSuccess);
    EXPECT_TRUE(later->isSuccess);
    Restart();
    EXPECT_EQ(cloud().ServerGet("a"), 1);
}

// In either mode: nothing is confirmed until a sync has succeeded, even with no write after it.
TEST_F(BackgroundSync, AFailedJournalSyncIsAFullDiskAndTheWriteIsConfirmedAfterTheRetry) {
    int fulls = 0;
    platform::DiskSpace::OnFull().AddListener([&] { ++fulls; });
    int round = 0;
    for (auto mode : {platform::JournalSync::Background, platform::JournalSync::InFrame}) {
        SCOPED_TRACE(mode == platform::JournalSync::Background ? "background" : "in the frame");
        journal = mode;
        Restart();
        gate.FailNextWith(ENOSPC, "/journal.log");
        std::optional<platform::WriteResult> done;
        db()->SetValue("a", ++round, [&](const platform::WriteResult& r) { done = r; });
        Frames(1);
        cloud().WaitForJournalSync();
        Frames(1);
        EXPECT_TRUE(platform::DiskSpace::Full());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot sync the database journal"));
        EXPECT_EQ(fulls, round);
        EXPECT_FALSE(done);
        EXPECT_FALSE(cloud().Busy()); // waiting for the retry, not for the disk
        RunFor(1.5);                  // the retry is due after a second
        cloud().WaitForJournalSync();
        Frames(2);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->isSuccess);
        EXPECT_FALSE(platform::DiskSpace::Full());
    }
}

TEST_F(BackgroundSync, TheDevicesQueueIsSyncedWithoutHoldingBackAConfirmation) {
    journal = platform::JournalSync::InFrame;
    Restart();
    gate.Close("/queue.log");
    EXPECT_TRUE(SetNow("a", 1).isSuccess);
    EXPECT_TRUE(gate.AwaitHeld()); // the queue's sync was asked for, and is still held
    gate.Open();
}

} // namespace
