// The embedded backend through the client's request layer on loopback: how many small requests it
// answers per second, and what each request costs the frame loop's thread.
#include "devserver/Backend.h"
#include "devserver/DevServer.h"
#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "mirel/BuildPaths.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

// Counts the CPU time of the calling thread alone, so work on other threads and time spent asleep
// are left out. One second and 500000000 nanoseconds give 1.5.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process id keeps two runs at once apart. Within one process each call gives the same path
// and first deletes what an earlier benchmark left there, so only one user at a time may hold it.
// The folder itself is not created here.
std::string BenchFolder() {
    auto dir = std::filesystem::path(MIREL_BINARY_DIR) / "bench-work" / fmt::format("backend-{}", ::getpid());
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Arg 0: requests in flight at once; arg 1: 1 for requests that write (a gain booked each time).
void BM_BackendRequestsThroughRequestLayer(benchmark::State& state) {
    engine::Engine::Reset();
    mirel::devserver::DevServerOptions options;
    options.serverDir = BenchFolder();
    // The third argument, 1 for kept-alive connections: {16, 1, 0} is sixteen writing requests at
    // once without keep-alive.
    options.keepAlive = state.range(2) == 1;
    mirel::devserver::DevServer server(options);
    server.Start();
    // Gives user p1 a check-in record, the user that the reading requests ask about.
    server.backend().Set("checkin/p1/day", "3");
    engine::WebRequest::SetPollWaitMs(1);
    const size_t inFlight = static_cast<size_t>(state.range(0));
    const bool writes = state.range(1) == 1;
    const std::string base = server.BaseUrl();
    int64_t requests = 0, failed = 0;
    double cpu = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::WebRequest>> batch;
        // The number in a write's event name goes on from batch to batch: with 16 in flight the
        // first batch uses bench_0 to bench_15 and the second starts at bench_16. No name repeats,
        // so each write is an event of its own.
        for (size_t i = 0; i < inFlight; ++i) {
            auto url = writes ? fmt::format("{}/api/points/gain?device_id=d1&type_event=bench_{}&points=1",
                                            base, requests + i)
                              : base + "/api/checkin?user_id=p1&game_code=mirel";
            batch.push_back(engine::WebRequest::Get(url));
        }
        // Taken after the batch is built, so formatting the URLs is not counted in the CPU figure.
        // It still counts in the benchmark's wall time.
        double before = ThreadCpuSeconds();
        for (auto& r : batch)
            (void)r->SendWebRequest();
        // Drives the engine on this thread until each request is done, so the CPU time measured
        // around it includes the polling as well as the sending.
        engine::Engine::RunUntil(
            [&] {
                for (auto& r : batch)
                    if (!r->isDone()) return false;
                return true;
            },
            60, 1.0f / 600);
        cpu += ThreadCpuSeconds() - before;
        // The comparison adds 1 for a request that did not succeed. The loop goes on, and the
        // total is reported once after it.
        for (auto& r : batch)
            failed += r->result() != engine::WebResult::Success;
        requests += static_cast<int64_t>(inFlight);
    }
    if (failed) state.SkipWithError(fmt::format("{} requests failed", failed).c_str());
    state.SetItemsProcessed(requests);
    // Microseconds of this thread's CPU time per request: 0.002 s spent on 16 requests gives 125.
    state.counters["main_thread_us_per_request"] =
        benchmark::Counter(cpu * 1e6 / static_cast<double>(requests));
    engine::Engine::Reset();
    server.Stop();
    std::filesystem::remove_all(options.serverDir);
}
// The arguments are requests in flight, writes and keep-alive, in that order. UseRealTime bases
// the rate on wall time, since the CPU time of this thread alone would leave out the time spent
// waiting for replies.
BENCHMARK(BM_BackendRequestsThroughRequestLayer)
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({16, 0, 0})
    ->Args({16, 0, 1})
    ->Args({16, 1, 0})
    ->Args({16, 1, 1})
    ->Args({64, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What requests cost the frame loop's thread in a session's rhythm: frames a millisecond apart with
// no waiting inside them, so the thread's time is the request layer's work, not its waiting.
// Arg 0: 1 for kept-alive connections.
void BM_RequestCostOnFrameLoop(benchmark::State& state) {
    engine::Engine::Reset();
    mirel::devserver::DevServerOptions options;
    options.serverDir = BenchFolder();
    options.keepAlive = state.range(0) == 1;
    mirel::devserver::DevServer server(options);
    server.Start();
    const std::string url = server.BaseUrl() + "/api/checkin?user_id=p1&game_code=mirel";
    constexpr int kInFlight = 16;
    int64_t requests = 0, frames = 0;
    double cpu = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::WebRequest>> batch;
        for (int i = 0; i < kInFlight; ++i)
            batch.push_back(engine::WebRequest::Get(url));
        double before = ThreadCpuSeconds();
        for (auto& r : batch)
            (void)r->SendWebRequest();
        // One turn is one frame: tick, look at the batch, then sleep. The check comes before the
        // sleep, so the last frame adds no pause.
        for (;;) {
            // The engine is moved on by a millisecond, the same length as the sleep below, so its
            // time keeps roughly in step with the real one.
            engine::Engine::Tick(0.001f);
            ++frames;
            bool done = true;
            for (auto& r : batch)
                done = done && r->isDone();
            if (done) break;
            double paused = ThreadCpuSeconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Moves the start forward by the CPU time the pause took. If `before` is 1.0 and the
            // pause costs 0.00002, it becomes 1.00002 and the final subtraction leaves the pause
            // out.
            before += ThreadCpuSeconds() - paused; // the pause is not the frame loop's work
        }
        cpu += ThreadCpuSeconds() - before;
        for (auto& r : batch)
            if (r->result() != engine::WebResult::Success) state.SkipWithError(r->error().c_str());
        requests += kInFlight;
    }
    state.SetItemsProcessed(requests);
    state.counters["main_thread_us_per_request"] =
        benchmark::Counter(cpu * 1e6 / static_cast<double>(requests));
    // One iteration is one batch, so 30 frames over 10 iterations are shown as 3.
    state.counters["frames_per_batch"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    engine::Engine::Reset();
    server.Stop();
    std::filesystem::remove_all(options.serverDir);
}
BENCHMARK(BM_RequestCostOnFrameLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The backend alone, without HTTP: a read and a write.
void BM_BackendHandle(benchmark::State& state) {
    auto folder = BenchFolder();
    mirel::devserver::BackendOptions options;
    options.folder = folder;
    mirel::devserver::Backend backend(options);
    backend.Set("checkin/p1/day", "3");
    int64_t n = 0;
    for (auto _ : state) {
        // The counter moves on only for writes, giving b0, b1 and so on, so each write books a new
        // event. The read repeats one fixed target.
        auto target = state.range(0)
                          ? fmt::format("/api/points/gain?device_id=d1&type_event=b{}&points=1", n++)
                          : std::string("/api/checkin?user_id=p1&game_code=mirel");
        // Handle is called directly on this thread. The address is only passed along as text, as
        // no server is started here.
        auto reply = backend.Handle(target, "http://127.0.0.1:1");
        // Keeps the compiler from dropping a reply that nothing else uses.
        benchmark::DoNotOptimize(reply);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BackendHandle)->Arg(0)->Arg(1);

} // namespace
