// An award on a player whose ledger holds N entries: the refused-key check, the entry added to
// the encrypted ledger, and the writes started (on the embedded database, pumped outside the
// timing). Targets: an award at most 0.5 ms at 1,000, 10,000 and 100,000 entries (constant within
// 2x); a refused award at most 20 µs at 100,000.
#include "bench/BenchFolder.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/EmbeddedServices.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/LedgerHolder.h"
#include "src/database/Player.h"
#include "src/database/PublicAddress.h"
#include "src/database/ReportClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
        engine::Log::SetConsole(false);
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
    player.SetExtractPoints(base);
    // The ledger goes back to N entries once it has grown by a tenth (outside the timing).
    const int regrow = std::max(16, entries / 10);
    int next = entries, added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (added == regrow) {
            player.SetExtractPoints(base);
            added = 0;
        }
        engine::Engine::RunFrames(2); // deliver the previous writes
        state.ResumeTiming();
        player.SetPointsDB(1, "level_" + std::to_string(next++), "");
        ++added;
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_SetPointsDB_Add)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SetPointsDB_Refuse(benchmark::State& state) {
    BenchServices env;
    const int entries = static_cast<int>(state.range(0));
    Player player;
    player.SetId("bench-user");
    player.SetExtractPoints(LedgerOf(entries));
    for (auto _ : state)
        player.SetPointsDB(1, "level_0", "");
}
BENCHMARK(BM_SetPointsDB_Refuse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
