// A scripted session of the client on content of 300 levels (the sample level pack repeated to 300
// levels, served by the embedded backend): the pack is downloaded, the app restarted, and every
// level played and won in turn. Each frame's CPU time on the client's thread is measured.
// Targets: no frame above 1 ms of CPU outside scene changes; wall time within 1.2x of CPU time.
// Argument 0 syncs the database journal as scripts do (in the frame), 1 as real-time play does.
#include "app/Client.h"
#include "bench/BenchFolder.h"
#include "devserver/FileStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "mirel/BuildPaths.h"
#include "platform/EmbeddedServices.h"
#include "tests/support/FirstVisit.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kLevels = 300;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string WhatIfPack(int levels) {
    std::ifstream in(std::string(MIREL_SOURCE_DIR) + "/content/files/mirel-levels/levels/LevelPack.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json sample = nlohmann::json::parse(text.str());
    std::vector<nlohmann::json> shipped;
    for (auto& [key, level] : sample.items())
        shipped.push_back(level);
    nlohmann::json pack = nlohmann::json::object();
    for (int n = 1; n <= levels; ++n) {
        nlohmann::json level = shipped[std::size_t(n - 1) % shipped.size()];
        if (level.contains("number")) level["number"] = n;
        pack["Level_" + std::to_string(n)] = level;
    }
    return pack.dump();
}

std::string SessionScript(int levels) {
    // The first visits' message and tours, then the anonymous-play popup; later starts go straight
    // through the play loader to the map.
    std::string s = "ad interstitials off\nwait 4\n" + mirel::test::FirstHomeVisit() +
                    "press Jogar\nwait 2\npress Continuar\n" + mirel::test::FirstMapVisit() +
                    "restart\nwait 4\npress Jogar\nwait-for == MapCanvas ==\nwait 3\nexpect Nível " +
                    std::to_string(levels) + "\nplay 1\n";
    for (int n = 1; n <= levels; ++n) {
        s += "win 3\nwait 1\n";
        if (n < levels) s += "press Continuar\nwait 3\n";
    }
    return s;
}

struct FrameClock {
    std::vector<double> cpu;    // per frame, seconds of the thread's CPU
    std::vector<double> waited; // per frame, seconds of wall time not on the CPU (the disk, locks)
    std::chrono::steady_clock::time_point wallBegin;
    std::vector<bool> sceneWork; // a scene load, activation, or the frame after one
    double begin = 0;
    const engine::Scene* scene = nullptr;
    bool loading = false, after = false;

    void Begin() {
        loading = engine::SceneManager::PendingLoads() > 0;
        scene = engine::SceneManager::sceneCount() > 0 ? engine::SceneManager::GetActiveScene() : nullptr;
        wallBegin = std::chrono::steady_clock::now();
        begin = ThreadCpuSeconds();
    }
    void End() {
        double spent = ThreadCpuSeconds() - begin;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        waited.push_back(std::max(0.0, wall - spent));
        const engine::Scene* now =
            engine::SceneManager::sceneCount() > 0 ? engine::SceneManager::GetActiveScene() : nullptr;
        bool changed = loading || engine::SceneManager::PendingLoads() > 0 || now != scene;
        cpu.push_back(spent);
        // The frame after an activation starts the new scene's components.
        sceneWork.push_back(changed || after);
        after = changed;
    }
};

} // namespace

static void BM_Session300Levels(benchmark::State& state) {
    for (auto _ : state) {
        std::string root = mirel::bench::BenchFolder("session300");
        std::string scriptPath = root + "/session.mirel";
        std::ofstream(scriptPath) << SessionScript(kLevels);
        mirel::app::ClientOptions options;
        options.dataDir = root + "/device";
        options.serverDir = root + "/server";
        options.deviceId = "bench-device";
        options.now = "2026-03-02T12:00:00Z";
        options.zone = "America/Sao_Paulo";
        options.headless = true;
        options.script = scriptPath;
        options.seed = 1;
        // 0: as scripts run (the journal synced in the frame); 1: as the game played in real time.
        options.journalSync =
            state.range(0) ? platform::JournalSync::Background : platform::JournalSync::InFrame;
        engine::Log::SetConsole(false);
        mirel::app::Client client(options);
        if (!client.Start()) {
            state.SkipWithError("the client did not start");
            return;
        }
        std::string error;
        if (!client.files() ||
            !client.files()->Put("/mirel-levels/levels/LevelPack.json", WhatIfPack(kLevels), &error)) {
            state.SkipWithError(("the what-if pack was not stored: " + error).c_str());
            return;
        }
        FrameClock clock;
        engine::Engine::SetFrameProbe([&] { clock.Begin(); }, [&] { clock.End(); });
        client.console().wait = [](double s) { engine::Engine::RunFor(s); };
        std::ostringstream out;
        auto wall0 = std::chrono::steady_clock::now();
        double cpu0 = ThreadCpuSeconds();
        int rc = client.console().RunScript(scriptPath, out);
        double cpu = ThreadCpuSeconds() - cpu0;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        engine::Engine::SetFrameProbe({}, {});
        client.Stop();
        if (rc != 0) {
            std::string text = out.str();
            state.SkipWithError(
                ("the session script failed: " + text.substr(text.size() > 2000 ? text.size() - 2000 : 0))
                    .c_str());
            return;
        }
        double worst = 0, worstScene = 0, frameCpu = 0, frameWait = 0, worstWait = 0;
        for (double w : clock.waited) {
            frameWait += w;
            worstWait = std::max(worstWait, w);
        }
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < clock.cpu.size(); ++i) {
            frameCpu += clock.cpu[i];
            if (clock.sceneWork[i]) {
                worstScene = std::max(worstScene, clock.cpu[i]);
            } else if (clock.cpu[i] > worst) {
                worst = clock.cpu[i];
                worstAt = i;
            }
        }
        std::vector<double> sorted = clock.cpu;
        std::sort(sorted.begin(), sorted.end());
        state.counters["levels"] = kLevels;
        state.counters["frames"] = double(clock.cpu.size());
        state.counters["worst_frame_ms"] = worst * 1e3;
        state.counters["worst_frame_at"] = double(worstAt);
        state.counters["worst_scene_frame_ms"] = worstScene * 1e3;
        state.counters["p99_frame_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100] * 1e6;
        state.counters["frames_cpu_s"] = frameCpu;
        state.counters["frames_waited_s"] = frameWait;
        state.counters["worst_frame_wait_ms"] = worstWait * 1e3;
        state.counters["session_cpu_s"] = cpu;
        state.counters["session_wall_s"] = wall;
        state.counters["wall_over_cpu"] = cpu > 0 ? wall / cpu : 0;
    }
}
BENCHMARK(BM_Session300Levels)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
