// An award on a player whose ledger holds N entries: decrypt, refuse or add, sum, encrypt, and
// start the writes (on the embedded database, pumped outside the timing).
// Targets: at most 1.5 ms at 1,000 entries, at most 10 ms at 10,000.
#include "bench/BenchFolder.h"
#include "engine/Engine.h"
#include "platform/EmbeddedServices.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/LedgerHolder.h"
#include "src/database/Player.h"
#include "src/database/PublicAddress.h"
#include "src/database/ReportClock.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace Kovalto::DataBase;

namespace {

ExtractPoints LedgerOf(int entries) {
    ExtractPoints ledger;
    for (int i = 0; i < entries; ++i) {
        ExtractData e(1, i % 7 == 0 ? "Jogou o level" : "");
        e.date = int64_t(1767225600000) + int64_t(i) * 60000; // as read back: server milliseconds
        ledger.data_extract.emplace("level_" + std::to_string(i), std::move(e));
    }
    return ledger;
}

struct BenchServices {
    std::shared_ptr<platform::EmbeddedServices> services;
    BenchServices() {
        engine::Engine::Reset();
        std::filesystem::path dir = mirel::bench::BenchFolder("ledger");
        platform::EmbeddedOptions options;
        options.durability = platform::Durability::Flush;
        auto opened =
            platform::EmbeddedServices::Open((dir / "server").string(), (dir / "device").string(), options);
        services = opened.services;
        if (services) services->Install();
        ReportClock::SetNowUtc([] { return int64_t(1767317400000); });
        PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        auto db = std::make_shared<CloudDB>();
        DB_Controller::dbSchema = db;
        db->Connection();
        engine::Engine::RunUntil([&] { return db->IsConnection(); }, 10);
    }
    ~BenchServices() {
        if (services) services->Close();
        engine::Engine::Reset();
    }
};

void BM_SetPointsDB_Add(benchmark::State& state) {
    BenchServices env;
    const int entries = static_cast<int>(state.range(0));
    ExtractPoints base = LedgerOf(entries);
    Player player;
    player.SetId("bench-user");
    int next = entries;
    for (auto _ : state) {
        state.PauseTiming();
        player.SetExtractPoints(base); // back to N entries
        engine::Engine::RunFrames(2);  // deliver the previous writes
        state.ResumeTiming();
        player.SetPointsDB(1, "level_" + std::to_string(next++), "");
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_SetPointsDB_Add)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SetPointsDB_Refuse(benchmark::State& state) {
    BenchServices env;
    const int entries = static_cast<int>(state.range(0));
    Player player;
    player.SetId("bench-user");
    player.SetExtractPoints(LedgerOf(entries));
    for (auto _ : state)
        player.SetPointsDB(1, "level_0", "");
}
BENCHMARK(BM_SetPointsDB_Refuse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
