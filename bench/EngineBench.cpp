/*
 * Measures what one engine frame costs with many routines or components alive. Each benchmark
 * resets the engine, starts its population, times Tick with a fixed 1/60 s step, and resets again
 * so that nothing carries over to the next.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

Routine WaitTime() {
    // 1e9 seconds is over 31 years, so the wait never falls due in a run.
    for (;;) co_await WaitForSeconds(1e9);
}
Routine WaitFrames() {
    for (;;) co_await NextFrame();
}
// The routine keeps only the pointer, so the flag must outlive it.
Routine WaitCond(const bool* flag) { co_await WaitUntil([flag] { return *flag; }); }

struct Empty : ComponentOf<Empty> {
    void Update() override {}
};

} // namespace

// 10,000 routines waiting on time that is not due: a frame must not scan them.
static void BM_FrameWith10000TimedRoutines(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 10000; ++i) (void)Routines::StaticHost().StartRoutine(WaitTime());
    for (auto _ : state) Engine::Tick(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWith10000TimedRoutines);

// Each routine resumes every frame: the per-resume cost.
static void BM_ResumeDueRoutine(benchmark::State& state) {
    Engine::Reset();
    const int n = 10000;
    for (int i = 0; i < n; ++i) (void)Routines::StaticHost().StartRoutine(WaitFrames());
    for (auto _ : state) Engine::Tick(1.0f / 60);
    // Counting n items per tick turns the frame time into a rate per resumed routine.
    state.SetItemsProcessed(state.iterations() * n);
    Engine::Reset();
}
BENCHMARK(BM_ResumeDueRoutine);

// A mix of 10,000 routines on time, frames and conditions.
static void BM_FrameWithMixedRoutines(benchmark::State& state) {
    Engine::Reset();
    static bool never = false;
    // Three routines per pass give 10,002 in total.
    for (int i = 0; i < 3334; ++i) {
        (void)Routines::StaticHost().StartRoutine(WaitTime());
        (void)Routines::StaticHost().StartRoutine(WaitFrames());
        (void)Routines::StaticHost().StartRoutine(WaitCond(&never));
    }
    for (auto _ : state) Engine::Tick(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithMixedRoutines);

static void BM_FrameWith1000EmptyUpdates(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Empty>();
    // One untimed frame takes up the first-frame work of the new objects.
    Engine::Tick(1.0f / 60);
    for (auto _ : state) Engine::Tick(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWith1000EmptyUpdates);
