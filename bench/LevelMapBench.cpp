#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/LevelsMap.h"
#include "src/database/Player.h"
#include "src/rewards/DBProgressLevelStars.h"
#include "src/rewards/PutLevelGame.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A player who completed `levels` levels, with the database star store under the map.
void Prepare(int levels) {
    engine::Engine::Reset();
    engine::Log::SetConsole(false);
    auto player = std::make_shared<Kovalto::DataBase::Player>();
    for (int n = 1; n <= levels; ++n)
        player->level_stars[Kovalto::DataBase::Player::LevelKey(n)] = Kovalto::DataBase::LevelStar(3);
    player->last_level = levels;
    Kovalto::DataBase::Player::current = player;
    Match3::LevelsMap::OverrideProgress(std::make_unique<Kovalto::DBProgressLevelStars>());
}

} // namespace

// One map refresh (stars and locks of every node). Target: well under a frame (16 ms) at 600 levels.
static void BM_LevelMapRefresh(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    Prepare(levels);
    auto* map = engine::GameObject::Create("Map")->AddComponent<Match3::LevelsMap>(levels);
    for (auto _ : state)
        map->Refresh();
    state.SetItemsProcessed(state.iterations() * levels);
    engine::Engine::Reset();
}
BENCHMARK(BM_LevelMapRefresh)->Arg(30)->Arg(600)->Unit(benchmark::kMicrosecond);

// Building the map scene's map for a player: generation plus the progress push of every level
// (one refresh for the lot).
static void BM_LevelMapBuildAndPushProgress(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    Prepare(levels);
    for (auto _ : state) {
        auto* object = engine::GameObject::Create("Map");
        auto* map = object->AddComponent<Match3::LevelsMap>(levels);
        auto* put = object->AddComponent<Kovalto::PutLevelGame>();
        put->SetLastLevelPlayer(Kovalto::DataBase::Player::current);
        benchmark::DoNotOptimize(map->GetLastestReachedLevel());
        state.PauseTiming();
        engine::Destroy(object);
        engine::Engine::RunFrames(1);
        state.ResumeTiming();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_LevelMapBuildAndPushProgress)->Arg(30)->Arg(600)->Unit(benchmark::kMillisecond);
