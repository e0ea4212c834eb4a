// An idle frame of the map scene: nothing changes, so nothing should be rebuilt or re-scanned.
// Targets: at most 1 µs at 30 levels, at most 3 µs at 300.
#include "content/scenes/MapScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ModuleHooks.h"
#include "src/database/Player.h"

#include <benchmark/benchmark.h>
#include <memory>

static void BM_MapSceneIdleFrame(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    engine::Engine::Reset();
    engine::Log::SetConsole(false);
    Match3::ModuleHooks::Get().packLevelCount = [levels] { return levels; };
    auto player = std::make_shared<Kovalto::DataBase::Player>();
    for (int n = 1; n < levels; ++n)
        player->level_stars[Kovalto::DataBase::Player::LevelKey(n)] = Kovalto::DataBase::LevelStar(n % 4);
    player->last_level = levels - 1;
    player->mirel_points = levels - 1;
    Kovalto::DataBase::Player::current = player;
    Kovalto::Content::BuildMapScene();
    engine::Engine::RunFrames(30);
    for (auto _ : state)
        engine::Engine::Tick(engine::Engine::kDefaultStep);
    state.counters["levels"] = levels;
    engine::Engine::Reset();
}
BENCHMARK(BM_MapSceneIdleFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);
