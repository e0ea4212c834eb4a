// The networked database client against the database served over HTTP on loopback: small writes
// per second through one client (confirmed), and the listener round trip (a write on device A
// until the event on device B), whose median the repetitions report.
#include "bench/BenchFolder.h"
#include "devserver/DatabaseService.h"
#include "devserver/DevServer.h"
#include "engine/Engine.h"
#include "platform/clouddb/CloudDbClient.h"
#include "platform/clouddb/HttpDbTransport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

struct Net {
    std::unique_ptr<mirel::devserver::DevServer> server;
    std::string uid, token;
    explicit Net(const std::string& name) {
        engine::Engine::Reset();
        mirel::devserver::DevServerOptions o;
        o.serverDir = mirel::bench::BenchFolder(name);
        o.database = true;
        o.daytimePort = -1;
        o.databaseOptions.durability = platform::Durability::Flush;
        o.databaseOptions.snapshotAfterJournalBytes = std::size_t(1) << 30;
        o.databaseOptions.snapshotAfterSeconds = 0;
        server = std::make_unique<mirel::devserver::DevServer>(o);
        server->Start();
        token = server->database()->NewAnonymousToken(&uid);
        platform::HttpDbTransport::SetFrameWaitMs(1);
    }
    ~Net() {
        platform::HttpDbTransport::SetFrameWaitMs(0);
        engine::Engine::Reset();
    }
    std::shared_ptr<platform::CloudDbClient> Client(const std::string& device) {
        return platform::ConnectCloudDatabase(server->BaseUrl() + "/db", mirel::bench::BenchFolder(device),
                                              token);
    }
};

// Batches of small writes made in one frame, then frames until every one is confirmed.
void BM_NetworkDb_SmallWrites(benchmark::State& state) {
    Net net("netdb-writes");
    auto db = net.Client("netdb-writes-device");
    const int batch = int(state.range(0));
    int confirmed = 0, i = 0;
    for (auto _ : state) {
        for (int k = 0; k < batch; ++k, ++i)
            db->SetValue("players/" + net.uid + "/n/" + std::to_string(i % 5000), i,
                         [&](const platform::WriteResult& r) { confirmed += r.isSuccess; });
        if (!engine::Engine::RunUntil([&] { return confirmed == i; }, 600)) {
            state.SkipWithError("writes were not all confirmed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_NetworkDb_SmallWrites)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write on A until B's listener has it, timed in real time per round trip.
void BM_NetworkDb_ListenerRoundTrip(benchmark::State& state) {
    Net net("netdb-roundtrip");
    auto a = net.Client("netdb-roundtrip-a");
    auto b = net.Client("netdb-roundtrip-b");
    std::string node = "players/" + net.uid + "/mirel_points";
    int64_t seen = -1;
    b->AddValueListener(node, [&](const platform::DataResult& r) {
        if (r.value.is_number_integer()) seen = r.value.get<int64_t>();
    });
    engine::Engine::RunUntil([&] { return false; }, 0.5); // the stream opens
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        auto start = std::chrono::steady_clock::now();
        a->SetValue(node, n, {});
        if (!engine::Engine::RunUntil([&] { return seen == n; }, 600)) {
            state.SkipWithError("the listener never saw the write");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_NetworkDb_ListenerRoundTrip)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5);

} // namespace
