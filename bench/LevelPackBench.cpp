// The downloadable level pack. Targets: a 40-level pack stored and offered to the module in at
// most 20 ms; no frame of the download path takes more than 2 ms of the frame loop's time.
#include "bench/BenchFolder.h"
#include "content/templates/Templates.h"
#include "devserver/DevServer.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/net/WebRequest.h"
#include "game/LevelLoader.h"
#include "mirel/BuildPaths.h"
#include "platform/Services.h"
#include "platform/files/EmbeddedCloudStorage.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/remote/AssetBundleManager.h"
#include "src/remote/LevelbundleManager.h"
#include "src/remote/VersionLevel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

std::string SamplePack() {
    std::ifstream in(std::string(MIREL_SOURCE_DIR) + "/content/files/mirel-levels/levels/LevelPack.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PackVersion : public platform::IRemoteConfig {
public:
    explicit PackVersion(int version) : _version(version) {}
    void SetDefaultsAsync(std::map<std::string, nlohmann::json>, std::function<void()> done) override {
        done();
    }
    void FetchAsync(double, std::function<void()> done) override { done(); }
    platform::ConfigInfo Info() const override { return {}; }
    void ActivateAsync(std::function<void(bool)> done) override { done(false); }
    platform::ConfigValue GetValue(const std::string& key) const override {
        return key == "LevelsPackVersion" ? platform::ConfigValue(_version) : platform::ConfigValue();
    }

private:
    int _version;
};

void Prepare(const std::string& name) {
    engine::Engine::Reset();
    engine::Log::SetConsole(false);
    engine::Application::persistentDataPath = mirel::bench::BenchFolder(name);
    Kovalto::LevelbundleManager::InstallModuleHooks();
}

} // namespace

// From the downloaded bytes to the module playing from them: the pack checked and saved under
// AssetData (synced to disk), the old one dropped, the new one opened, counted and every level read.
static void BM_LevelPackStoredAndOffered(benchmark::State& state) {
    Prepare("levelpack-store");
    const std::string pack = SamplePack();
    const std::string file = Kovalto::AssetBundleManager::FilePath("LevelPack");
    for (auto _ : state) {
        if (!engine::AssetBundle::Validate(pack) || !Kovalto::AssetBundleManager::SaveData(pack, file))
            state.SkipWithError("the pack was not saved");
        Kovalto::AssetBundleManager::UnloadAssetBundle("LevelPack", true);
        int count = Match3::LevelLoader::LevelCount();
        for (int n = 1; n <= count; ++n)
            benchmark::DoNotOptimize(Match3::LevelLoader::Load(n));
        if (count != 40) state.SkipWithError("the pack did not offer 40 levels");
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_LevelPackStoredAndOffered)->Unit(benchmark::kMillisecond);

// The whole update against the embedded backend on loopback: address, transfer, check and save on
// the worker, version stored, pack dropped. Reports the longest frame and the frames it took.
static void BM_LevelPackDownloadLongestFrame(benchmark::State& state) {
    Prepare("levelpack-download");
    engine::LogCapture log;
    mirel::devserver::DevServer server;
    server.Start();
    Kovalto::Content::RegisterTemplates();
    engine::WebRequest::SetPollWaitMs(0);
    double longest = 0, frames = 0;
    int version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_shared<platform::EmbeddedCloudStorage>();
        storage->SetFilesUrl(server.BaseUrl() + "/files");
        platform::Services::SetCloudStorage(storage);
        platform::Services::SetRemoteConfig(std::make_shared<PackVersion>(++version));
        state.ResumeTiming();
        bool done = false;
        (void)Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
            Kovalto::LevelbundleManager::TryUpdateLevelbundle(), [&] { done = true; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto last = std::chrono::steady_clock::now();
        // Frames in real time, as the app runs them (time-outs count real seconds).
        while (!done && std::chrono::steady_clock::now() < deadline) {
            auto start = std::chrono::steady_clock::now();
            engine::Engine::Tick(std::chrono::duration<float>(start - last).count());
            last = start;
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            ++frames;
        }
        if (Kovalto::VersionLevel::levelsPackVersionCode() != version) {
            state.SkipWithError("the pack was not stored");
            break;
        }
    }
    if (state.error_occurred())
        for (auto& e : log.Entries())
            fprintf(stderr, "  log: %s\n", e.message.c_str());
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    engine::Engine::Reset();
}
BENCHMARK(BM_LevelPackDownloadLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(50);
