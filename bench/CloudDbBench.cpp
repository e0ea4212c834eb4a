// Embedded cloud database: small writes and reads per second (durability once per frame), a
// 100-path update, and a change among 1,000 listeners on unrelated paths.
#include "bench/BenchFolder.h"
#include "engine/Engine.h"
#include "platform/EmbeddedServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

struct Cloud {
    std::shared_ptr<platform::EmbeddedServices> services;
    explicit Cloud(platform::Durability durability) {
        engine::Engine::Reset();
        std::string root = mirel::bench::BenchFolder("clouddb");
        platform::EmbeddedOptions options;
        options.durability = durability;
        options.snapshotAfterJournalBytes = std::size_t(1) << 30; // measure the journal, not snapshots
        options.snapshotAfterSeconds = 0;
        services = platform::EmbeddedServices::Open(root + "/server", root + "/device", options).services;
    }
    ~Cloud() {
        services->Close();
        engine::Engine::Reset();
    }
    platform::ICloudDatabase& db() { return *services->database(); }
};

// Frames of `batch` writes: each frame's writes are made durable together, then confirmed.
void SmallWrites(benchmark::State& state, platform::Durability durability) {
    Cloud cloud(durability);
    const int batch = int(state.range(0));
    int confirmed = 0, i = 0;
    for (auto _ : state) {
        for (int k = 0; k < batch; ++k, ++i)
            cloud.db().SetValue("players/p" + std::to_string(i % 5000) + "/points", i,
                                [&](const platform::WriteResult& r) { confirmed += r.isSuccess; });
        engine::Engine::Tick(1.0f / 60); // server applies and journals
        engine::Engine::Tick(1.0f / 60); // confirmations run
    }
    if (confirmed != i) state.SkipWithError("writes were not all confirmed");
    state.SetItemsProcessed(int64_t(i));
}

void BM_CloudDb_SmallWrites_FlushPerFrame(benchmark::State& state) {
    SmallWrites(state, platform::Durability::Flush);
}
void BM_CloudDb_SmallWrites_SyncPerFrame(benchmark::State& state) {
    SmallWrites(state, platform::Durability::Sync);
}
BENCHMARK(BM_CloudDb_SmallWrites_FlushPerFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CloudDb_SmallWrites_SyncPerFrame)->Arg(1000)->Arg(10000);

void BM_CloudDb_SmallReads(benchmark::State& state) {
    Cloud cloud(platform::Durability::Flush);
    for (int i = 0; i < 5000; ++i)
        cloud.db().SetValue("players/p" + std::to_string(i) + "/points", i, {});
    engine::Engine::RunFrames(3);
    const int batch = int(state.range(0));
    int answered = 0, i = 0;
    for (auto _ : state) {
        for (int k = 0; k < batch; ++k, ++i)
            cloud.db().GetValue("players/p" + std::to_string(i % 5000) + "/points",
                                [&](const platform::DataResult& r) { answered += r.isSuccess; });
        engine::Engine::Tick(1.0f / 60);
        engine::Engine::Tick(1.0f / 60);
    }
    if (answered != i) state.SkipWithError("reads were not all answered");
    state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_CloudDb_SmallReads)->Arg(1000);

void BM_CloudDb_Update100Paths(benchmark::State& state) {
    Cloud cloud(platform::Durability::Sync);
    int n = 0;
    for (auto _ : state) {
        std::map<std::string, nlohmann::json> values;
        for (int k = 0; k < 100; ++k)
            values["p" + std::to_string(k) + "/points"] = n + k;
        bool done = false;
        cloud.db().UpdateChildren("players", values,
                                  [&](const platform::WriteResult& r) { done = r.isSuccess; });
        engine::Engine::Tick(1.0f / 60);
        engine::Engine::Tick(1.0f / 60);
        if (!done) state.SkipWithError("update not confirmed");
        ++n;
    }
    state.SetItemsProcessed(int64_t(n) * 100);
}
BENCHMARK(BM_CloudDb_Update100Paths);

void BM_CloudDb_OneChangeAmong1000Listeners(benchmark::State& state) {
    Cloud cloud(platform::Durability::Flush);
    int fired = 0;
    for (int i = 0; i < 1000; ++i)
        cloud.db().AddValueListener("watch/w" + std::to_string(i) + "/value",
                                    [&](const platform::DataResult&) { ++fired; });
    engine::Engine::RunFrames(3);
    int before = fired, n = 0;
    for (auto _ : state) {
        cloud.db().SetValue("players/p1/points", n++, {});
        engine::Engine::Tick(1.0f / 60);
        engine::Engine::Tick(1.0f / 60);
    }
    if (fired != before) state.SkipWithError("an unrelated listener fired");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_CloudDb_OneChangeAmong1000Listeners);

} // namespace
