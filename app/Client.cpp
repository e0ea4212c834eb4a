#include "app/Client.h"

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WallClock.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <date/date.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <openssl/rand.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace mirel::app {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void OnSignal(int) { gInterrupted = 1; }

std::optional<engine::SysTime> ParseNow(const std::string& text) {
    for (const char* fmt : {"%FT%T%Ez", "%FT%TZ", "%FT%T", "%F %T", "%F"}) {
        std::istringstream in(text);
        date::sys_time<std::chrono::milliseconds> tp;
        in >> date::parse(fmt, tp);
        if (!in.fail()) return tp;
    }
    return std::nullopt;
}

} // namespace

std::string DefaultDataDir() {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "mirel").string();
    return (fs::path(home ? home : ".") / ".local" / "share" / "mirel").string();
}

Client::Client(ClientOptions options) : _options(std::move(options)) {
    if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
    if (_options.serverDir.empty())
        _options.serverDir = (fs::path(_options.dataDir).parent_path() / (fs::path(_options.dataDir).filename().string() + "-server")).string();
}

Client::~Client() { Stop(); }

std::string Client::LoadOrCreateDeviceId() {
    auto file = fs::path(_options.dataDir) / "device-id";
    std::ifstream in(file);
    std::string id;
    if (in >> id && !id.empty()) return id;
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : bytes) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    std::string error;
    if (!engine::WriteFileAtomic(file.string(), id + "\n", &error)) engine::Log::Error("device id not kept: " + error);
    return id;
}

bool Client::Start() {
    std::error_code ec;
    fs::create_directories(_options.dataDir, ec);
    if (ec) {
        std::cerr << "mirel: cannot create the data folder " << _options.dataDir << ": " << ec.message() << "\n";
        return false;
    }
    fs::create_directories(_options.serverDir, ec);
    if (_options.now) {
        auto now = ParseNow(*_options.now);
        if (!now) {
            std::cerr << "mirel: --now wants an ISO 8601 time such as 2026-03-01T12:00:00Z, not '" << *_options.now << "'\n";
            return false;
        }
        engine::WallClock::SetNow(*now);
    } else {
        engine::WallClock::UseSystem();
    }
    if (!_options.zone.empty()) {
        try {
            engine::WallClock::SetZone(_options.zone);
        } catch (const std::exception& e) {
            std::cerr << "mirel: " << e.what() << "\n";
            return false;
        }
    }
    engine::Application::persistentDataPath = _options.dataDir;
    engine::Application::deviceUniqueIdentifier =
        _options.deviceId.empty() ? LoadOrCreateDeviceId() : _options.deviceId;
    engine::Log::SetFile((fs::path(_options.dataDir) / "mirel.log").string());
    engine::PlayerPrefs::Open((fs::path(_options.dataDir) / "prefs.json").string());

    Kovalto::Content::Install();
    engine::SceneManager::AddActiveSceneChanged([](engine::Scene*, engine::Scene* next) {
        engine::Log::Info("Scene " + std::to_string(next->buildIndex()) + " (" + next->name() + ") is active");
    });
    engine::SceneManager::LoadScene(0);
    _started = true;
    return true;
}

void Client::Stop() {
    if (!_started) return;
    _started = false;
    engine::PlayerPrefs::Save();
    engine::Engine::Reset();
    engine::Log::SetFile("");
}

void Client::RunVirtual(double seconds) { engine::Engine::RunFor(seconds); }

int Client::RunRealTime() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto frame = std::chrono::microseconds(16667);
    while (!gInterrupted && !engine::Application::quitRequested) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine::Engine::Tick(std::min(dt, 0.25f));
        auto next = now + frame;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

} // namespace mirel::app
