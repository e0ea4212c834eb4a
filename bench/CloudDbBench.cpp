// Embedded cloud database: small writes and reads per second (durability once per frame), a
// 100-path update, and a change among 1,000 listeners on unrelated paths.
#include "bench/BenchFolder.h"
#include "engine/Engine.h"
#include "platform/EmbeddedServices.h"
#include "platform/clouddb/CloudDbServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Opens embedded services in a folder of their own for one benchmark run. The engine is reset
// before the services open, and at the end they are closed before it is reset again, so callbacks
// left by one run do not meet the next.
struct Cloud {
    std::shared_ptr<platform::EmbeddedServices> services;
    explicit Cloud(platform::Durability durability) {
        engine::Engine::Reset();
        std::string root = mirel::bench::BenchFolder("clouddb");
        platform::EmbeddedOptions options;
        options.durability = durability;
        // 1 << 30 is 1,073,741,824 bytes.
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
    // The counters i and confirmed run on across iterations, because confirmations are checked
    // once, after the loop, against every write issued. The callbacks hold references to
    // confirmed, a local of this function, so each batch gets its two ticks before the next one
    // starts.
    Cloud cloud(durability);
    const int batch = int(state.range(0));
    int confirmed = 0, i = 0;
    for (auto _ : state) {
        // Keys wrap at 5000 while the value keeps growing. A batch of 1000 touches 1000 different
        // paths, but a batch of 10000 writes each path twice before the first tick: p0 gets 0 and
        // then 5000.
        for (int k = 0; k < batch; ++k, ++i)
            cloud.db().SetValue("players/p" + std::to_string(i % 5000) + "/points", i,
                                [&](const platform::WriteResult& r) { confirmed += r.isSuccess; });
        engine::Engine::Tick(1.0f / 60); // server applies and journals
        engine::Engine::Tick(1.0f / 60); // confirmations run
    }
    if (confirmed != i) state.SkipWithError("writes were not all confirmed");
    // Items are writes, not frames, so the reported rate can be compared between the two batch
    // sizes.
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
    // Fills p0 to p4999, the same range that i % 5000 yields below, so the reads ask for paths
    // that were written.
    for (int i = 0; i < 5000; ++i)
        cloud.db().SetValue("players/p" + std::to_string(i) + "/points", i, {});
    // These frames run before timing starts, which keeps the cost of the 5000 writes out of the
    // read figures.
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
    // A failed read adds 0 and a missing answer adds nothing, so either one leaves answered below
    // i and marks the run as an error.
    if (answered != i) state.SkipWithError("reads were not all answered");
    state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_CloudDb_SmallReads)->Arg(1000);

void BM_CloudDb_Update100Paths(benchmark::State& state) {
    Cloud cloud(platform::Durability::Sync);
    int n = 0;
    for (auto _ : state) {
        std::map<std::string, nlohmann::json> values;
        // The value n + k moves up by one each iteration: p3 gets 3, then 4, then 5. An update
        // therefore never repeats the values of the one before it.
        for (int k = 0; k < 100; ++k)
            values["p" + std::to_string(k) + "/points"] = n + k;
        bool done = false;
        // All 100 values go in one call with one confirmation, so done speaks for the whole set.
        cloud.db().UpdateChildren("players", values,
                                  [&](const platform::WriteResult& r) { done = r.isSuccess; });
        engine::Engine::Tick(1.0f / 60);
        engine::Engine::Tick(1.0f / 60);
        if (!done) state.SkipWithError("update not confirmed");
        ++n;
    }
    // Counts paths rather than updates: 50 iterations are reported as 5000 items.
    state.SetItemsProcessed(int64_t(n) * 100);
}
BENCHMARK(BM_CloudDb_Update100Paths);

void BM_CloudDb_OneChangeAmong1000Listeners(benchmark::State& state) {
    Cloud cloud(platform::Durability::Flush);
    int fired = 0;
    // The listeners sit under watch/ and the timed writes go to players/, so no listener path is a
    // parent or child of the written one.
    for (int i = 0; i < 1000; ++i)
        cloud.db().AddValueListener("watch/w" + std::to_string(i) + "/value",
                                    [&](const platform::DataResult&) { ++fired; });
    engine::Engine::RunFrames(3);
    // The baseline is taken only after the frames above, so calls made when the listeners were
    // added are not mistaken for calls caused by the timed writes.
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

// Snapshots of a tree of `players` records (ten fields each), synced. FrameShare is what the frame
// thread pays (serialising the tree and handing it to the writer); Whole waits for the files too,
// as every snapshot did before the writer.
platform::DbPath PathOf(const std::string& text) {
    platform::DbPath p;
    platform::DbPath::Parse(text, p);
    return p;
}

// Builds a filled server directly, with no services or engine frames around it. If Open fails the
// result is null: the loop condition and the Flush check both skip the work, and the caller must
// test the pointer before using it.
std::unique_ptr<platform::CloudDbServer> SnapshotServer(int players) {
    std::string error;
    platform::EmbeddedOptions options;
    options.durability = platform::Durability::Sync;
    options.snapshotAfterJournalBytes = std::size_t(1) << 30;
    options.snapshotAfterSeconds = 0;
    auto server =
        platform::CloudDbServer::Open(mirel::bench::BenchFolder("snapshot") + "/clouddb", options, error);
    for (int i = 0; server && i < players; ++i) {
        nlohmann::json record{{"points", i},
                              {"name", "Jogador " + std::to_string(i)},
                              {"last_level", i % 300},
                              {"coins", i * 3},
                              {"check_in", 1766500000 + i},
                              {"invited", i % 7},
                              {"email", "p" + std::to_string(i) + "@example.com"},
                              {"stars", {{"1", 3}, {"2", 2}, {"3", 1}}}};
        nlohmann::json stored;
        // Normalize fills stored from the raw record, and it is stored, not record, that goes into
        // the tree.
        platform::DbTree::Normalize(record, 2, false, stored);
        server->Apply({{PathOf("players/p" + std::to_string(i)), stored}}, nullptr, &error);
    }
    // One flush covers the whole fill, so setup does not pay for a sync per player.
    if (server) server->Flush(&error);
    return server;
}

// Shared body of both snapshot benchmarks. With wait set, the timed call is Snapshot; without it,
// the timed call is BeginSnapshot and the rest of the work is awaited while the clock is stopped.
void SnapshotWrite(benchmark::State& state, bool wait) {
    auto server = SnapshotServer(int(state.range(0)));
    if (!server) {
        state.SkipWithError("cannot open the database");
        return;
    }
    std::string error;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A small write is applied and flushed before each snapshot with the clock stopped, so
        // neither the journal write nor its sync is counted.
        server->Apply({{PathOf("players/p0/points"), n++}}, nullptr, &error);
        server->Flush(&error);
        state.ResumeTiming();
        bool ok = wait ? server->Snapshot(&error) : server->BeginSnapshot(&error);
        state.PauseTiming();
        // The wait keeps a snapshot still being written from overlapping the next iteration. It is
        // skipped when the snapshot call itself failed, so error keeps that first message.
        ok = ok && server->WaitForSnapshot(&error);
        state.ResumeTiming();
        if (!ok) state.SkipWithError(error.c_str());
    }
    // Exported once after the loop, so it costs no measured time. It gives the size of the tree as
    // text, against which the times for 100, 1000 and 10000 players can be read.
    state.counters["tree_bytes"] = double(platform::DbTree::ExportText(server->Tree().Root()).size());
}
void BM_CloudDb_Snapshot_FrameShare(benchmark::State& state) {
    SnapshotWrite(state, false);
}
void BM_CloudDb_Snapshot_Whole(benchmark::State& state) {
    SnapshotWrite(state, true);
}
BENCHMARK(BM_CloudDb_Snapshot_FrameShare)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudDb_Snapshot_Whole)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
