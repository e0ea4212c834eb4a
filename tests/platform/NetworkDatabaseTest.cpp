// The networked database client against the database served over HTTP: listeners across devices,
// a link cut and restored, writes queued across a restart, and who may write where.
#include "platform/clouddb/HttpDbTransport.h"
#include "tests/support/CloudTest.h"
#include "tests/support/NetworkDb.h"
#include "tests/support/TcpProxy.h"

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;

namespace {

class NetworkDatabase : public mirel::test::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        net = std::make_unique<mirel::test::NetworkDb>(TempDir("netserver"), CloudOptions());
        token = net->service().NewAnonymousToken(&uid);
    }
    void TearDown() override {
        a.reset();
        b.reset();
        CloudTest::TearDown();
        net.reset();
    }
    std::shared_ptr<platform::CloudDbClient> Connect(const std::string& device, const std::string& url = "") {
        return platform::ConnectCloudDatabase(url.empty() ? net->DbUrl() : url, device, token);
    }
    // A value listener that keeps what it received.
    struct Seen {
        std::vector<platform::DataResult> results;
        json Last() const { return results.empty() ? json("nothing yet") : results.back().value; }
    };
    std::shared_ptr<Seen> Listen(platform::ICloudDatabase& db, const std::string& path) {
        auto seen = std::make_shared<Seen>();
        db.AddValueListener(path, [seen](const platform::DataResult& r) { seen->results.push_back(r); });
        return seen;
    }
    bool RunUntil(const std::function<bool()>& done) { return engine::Engine::RunUntil(done, 30); }

    std::unique_ptr<mirel::test::NetworkDb> net;
    std::string uid, token;
    std::shared_ptr<platform::CloudDbClient> a, b;
};

TEST_F(NetworkDatabase, ASecondDeviceOfTheAccountSeesTheFirstOnesWrites) {
    a = Connect(TempDir("deviceA"));
    b = Connect(TempDir("deviceB"));
    std::string node = "players/" + uid + "/mirel_points";
    auto onB = Listen(*b, node);
    ASSERT_TRUE(RunUntil([&] { return !onB->results.empty(); }));
    EXPECT_TRUE(onB->results.front().isSuccess);
    EXPECT_FALSE(onB->results.front().exists); // null when missing, at subscribe

    // The writer's own listener fires before the server has answered.
    auto onA = Listen(*a, node);
    ASSERT_TRUE(RunUntil([&] { return !onA->results.empty(); }));
    bool answered = false;
    a->SetValue(node, 2, [&](const platform::WriteResult& r) {
        EXPECT_TRUE(r.isSuccess) << r.error;
        answered = true;
    });
    ASSERT_TRUE(RunUntil([&] { return onA->Last() == 2; }));
    EXPECT_FALSE(answered);
    ASSERT_TRUE(RunUntil([&] { return answered && onB->Last() == 2; }));
    EXPECT_EQ(net->service().ServerGet(node), 2);

    // Each change reaches the other device once, in order; an unchanged value raises nothing.
    std::size_t before = onB->results.size();
    ASSERT_TRUE(
        UpdateNow("players/" + uid, {{"mirel_points", platform::ICloudDatabase::Increment(3)}}, a.get())
            .isSuccess);
    ASSERT_TRUE(RunUntil([&] { return onB->Last() == 5; }));
    ASSERT_TRUE(SetNow(node, 5, a.get()).isSuccess);
    ASSERT_TRUE(SetNow("players/" + uid + "/other", 1, a.get()).isSuccess);
    Frames(10);
    EXPECT_EQ(onB->results.size(), before + 1);
}

TEST_F(NetworkDatabase, ACutLinkQueuesReconnectsAndSendsEachWriteOnce) {
    mirel::test::TcpProxy proxy(net->server().httpPort());
    a = Connect(TempDir("deviceA"), "http://127.0.0.1:" + std::to_string(proxy.port()) + "/db");
    b = Connect(TempDir("deviceB"));
    std::string node = "players/" + uid + "/count";
    auto onA = Listen(*a, node);
    ASSERT_TRUE(RunUntil([&] { return !onA->results.empty(); }));

    proxy.Drop();
    int done = 0;
    for (int i = 0; i < 5; ++i)
        a->SetValue(node, platform::ICloudDatabase::Increment(1), [&](const platform::WriteResult& r) {
            EXPECT_TRUE(r.isSuccess) << r.error;
            ++done;
        });
    ASSERT_TRUE(RunUntil([&] { return onA->Last() == 5; })); // the local view counts at once
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(net->service().ServerGet(node), json());
    // Meanwhile another device writes: the cut one hears of it once the stream is back.
    ASSERT_TRUE(SetNow("players/" + uid + "/from_b", "hello", b.get()).isSuccess);

    proxy.Restore();
    ASSERT_TRUE(RunUntil([&] { return done == 5; }));
    EXPECT_EQ(net->service().ServerGet(node), 5);
    auto fromB = Listen(*a, "players/" + uid + "/from_b");
    ASSERT_TRUE(RunUntil([&] { return fromB->Last() == "hello"; }));
    // The stream on `node` reconnected too: a write from elsewhere reaches it.
    ASSERT_TRUE(SetNow(node, 40, b.get()).isSuccess);
    ASSERT_TRUE(RunUntil([&] { return onA->Last() == 40; }));
}

TEST_F(NetworkDatabase, WritesQueuedWhenTheClientStoppedAreSentAfterItStarts) {
    std::string device = TempDir("deviceA");
    std::string base = "players/" + uid;
    a = Connect(device);
    a->GoOffline();
    a->SetValue(base + "/a", 1, {});
    a->UpdateChildren(base, {{"b", 2}, {"c", platform::ICloudDatabase::Increment(7)}}, {});
    Frames(3); // the frame hook puts them in the device's queue
    a.reset(); // gone before anything was sent
    EXPECT_EQ(net->service().ServerGet(base), json());

    a = Connect(device);
    ASSERT_TRUE(RunUntil([&] { return net->service().ServerGet(base + "/c") == 7; }));
    EXPECT_EQ(net->service().ServerGet(base), json({{"a", 1}, {"b", 2}, {"c", 7}}));
    // Started again once more: nothing is sent twice.
    a.reset();
    a = Connect(device);
    Frames(30);
    EXPECT_EQ(GetNow(base + "/c", a.get()).value, 7);
}

TEST_F(NetworkDatabase, WritesQueuedWhenTheClientWasKilledAreSentAfterItStarts) {
#if defined(__SANITIZE_ADDRESS__)
    // A child forked from this many-threaded process can inherit the sanitizer allocator's lock
    // held and hang; the release run kills a real child, the sanitizer run keeps the stopped-client case
    // above.
    GTEST_SKIP() << "fork of a threaded process under the address sanitizer";
#endif
    std::string device = TempDir("deviceA");
    std::string node = "players/" + uid + "/count";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The device: offline, three writes, the frames that put them in its queue, then killed.
        auto db = Connect(device);
        db->GoOffline();
        for (int i = 0; i < 3; ++i)
            db->SetValue(node, platform::ICloudDatabase::Increment(1), {});
        engine::Engine::RunFrames(3);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(net->service().ServerGet(node), json());

    a = Connect(device); // started again
    ASSERT_TRUE(RunUntil([&] { return net->service().ServerGet(node) == 3; }));
    Frames(30);
    EXPECT_EQ(net->service().ServerGet(node), 3); // each once
}

TEST_F(NetworkDatabase, AUserWritingUnderAnotherUsersRecordsIsRefused) {
    std::string other;
    net->service().NewAnonymousToken(&other);
    a = Connect(TempDir("deviceA"));
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {"players/" + uid + "/mirel_points", true},
        {"players/" + other + "/mirel_points", false},
        {"clients/" + other + "/device_id", false},
        {"extract_points/" + other + "/data_extract/x", false},
        {"report_daily_points/1767225600000/level/" + other, false},
        {"anything_else", false},
    };
    for (auto& c : cases) {
        auto w = SetNow(c.path, 1, a.get());
        EXPECT_EQ(w.isSuccess, c.allowed) << c.path << " " << w.error;
        if (!c.allowed) {
            EXPECT_EQ(w.error, "Permission denied") << c.path;
        }
        EXPECT_EQ(net->service().ServerGet(c.path), c.allowed ? json(1) : json()) << c.path;
    }
    // A listener on someone else's records is cancelled with an error and removed.
    auto seen = Listen(*a, "players/" + other);
    ASSERT_TRUE(RunUntil([&] { return !seen->results.empty(); }));
    EXPECT_FALSE(seen->results.back().isSuccess);
    EXPECT_EQ(seen->results.back().error, "Permission denied");

    // Without a credential nothing is written.
    token.clear();
    b = Connect(TempDir("deviceB"));
    auto w = SetNow("players/" + uid + "/x", 1, b.get());
    EXPECT_FALSE(w.isSuccess);
    EXPECT_EQ(w.error, "Unauthorized request.");
}

} // namespace
