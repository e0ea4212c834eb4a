// A backend operation of the catalogue end to end on loopback: URL from the table, the request
// through the frame loop, the typed reply; with the main thread's CPU time per request.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "src/backend/KovaltoRequests.h"
#include "src/backend/URLSettings.h"
#include "tests/support/LoopbackBackend.h"

#include <benchmark/benchmark.h>
#include <ctime>

using namespace Kovalto::Networking;

namespace {

// Reads CPU time used by the calling thread alone, so time spent blocked waiting on the socket is
// left out. Only the difference between two readings on the same thread means anything.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_CatalogueRequest(benchmark::State& state) {
    engine::Engine::Reset();
    mirel::test::LoopbackBackend backend;
    backend.Reply("/api/points/verify", 200, R"({"success":true,"points":250,"last_level":14})");
    engine::Application::deviceUniqueIdentifier = "bench-device";
    URLSettings::Instance().UseStandIn(backend.BaseUrl());
    engine::WebRequest::SetPollWaitMs(1);
    double cpu = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        bool done = false;
        auto task = KovaltoRequests::SynchronizePointsWithUser([&](ServerResult<ResultVerifyUserPoints> r) {
            done = true;
            if (!r.isSuccess) state.SkipWithError(r.error.c_str());
        });
        // The reply callback writes to done, a local of this iteration, so the loop waits for both
        // the callback and the end of the task before that local goes away.
        engine::Engine::RunUntil([&] { return done && !task->isRunning(); }, 60);
        cpu += ThreadCpuSeconds() - start;
        // Clearing comes after the second CPU reading, which keeps its cost out of cpu.
        backend.Clear();
    }
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The sum is in seconds, so 0.05 s over 1000 requests is reported as 50 µs.
    state.counters["main-thread CPU us/request"] =
        benchmark::Counter(cpu * 1e6 / static_cast<double>(state.iterations()));
    engine::Engine::Reset();
}
BENCHMARK(BM_CatalogueRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
