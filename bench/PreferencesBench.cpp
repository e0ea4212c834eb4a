// A preference save as the frame thread sees it (the write itself runs on the background writer),
// and a save waited for until it is on disk (what every save cost the frame before).
#include "bench/BenchFolder.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <benchmark/benchmark.h>

namespace {

// A device's store: about as many entries as a player's session leaves.
void Prepare(const std::string& name) {
    engine::Engine::Reset();
    engine::Log::SetConsole(false);
    engine::PlayerPrefs::Open(mirel::bench::BenchFolder(name) + "/prefs.json");
    for (int i = 0; i < 40; ++i)
        engine::PlayerPrefs::SetString("entry_" + std::to_string(i), std::string(44, 'a' + i % 26));
}

} // namespace

static void BM_PreferenceSaveOnTheFrame(benchmark::State& state) {
    Prepare("prefs-frame");
    int i = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("OpenLevel", ++i);
        engine::PlayerPrefs::Save();
    }
    engine::PlayerPrefs::Flush();
    engine::Engine::Reset();
}
BENCHMARK(BM_PreferenceSaveOnTheFrame)->Unit(benchmark::kMicrosecond);

static void BM_PreferenceSaveUntilDurable(benchmark::State& state) {
    Prepare("prefs-durable");
    int i = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("OpenLevel", ++i);
        engine::PlayerPrefs::Save();
        engine::PlayerPrefs::Flush();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_PreferenceSaveUntilDurable)->Unit(benchmark::kMicrosecond);
