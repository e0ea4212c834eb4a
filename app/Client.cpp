#include "app/Client.h"

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/text/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "platform/EmbeddedServices.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/URLSettings.h"
#include "src/database/Client_Model.h"
#include "src/database/User.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MapLevel.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <deque>
#include <openssl/rand.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace mirel::app {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void OnSignal(int) { gInterrupted = 1; }

std::optional<engine::SysTime> ParseNow(const std::string& text) {
    auto parsed = engine::DateTime::Parse(text, engine::Culture::Invariant());
    if (!parsed) return std::nullopt;
    // A time without a zone is read as UTC.
    if (parsed->kind() == engine::DateTime::Kind::Unspecified)
        parsed = engine::DateTime::SpecifyKind(*parsed, engine::DateTime::Kind::Utc);
    return engine::SysTime(std::chrono::milliseconds(parsed->ToUnixMilliseconds()));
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
    while (_options.dataDir.size() > 1 && _options.dataDir.back() == '/') _options.dataDir.pop_back();
    if (_options.serverDir.empty()) _options.serverDir = _options.dataDir + "-server";
    AddCommands();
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

    auto opened = platform::EmbeddedServices::Open(_options.serverDir, _options.dataDir);
    if (!opened) {
        std::cerr << "mirel: " << opened.error << "\n";
        return false;
    }
    _services = opened.services;
    _services->Install();

    {
        auto settings = Kovalto::Networking::NetworkSettings::Instance();
        if (_options.devServices) {
            // The development server's defaults (mirel-devserver, started by ./run --devserver).
            settings.timeServerHost = "127.0.0.1";
            settings.timeServerPort = 8013;
            settings.publicIpUrl = "http://127.0.0.1:8787/ip";
            settings.geoIpUrl = "http://127.0.0.1:8787/geoip/{0}/json/";
            settings.postalCodeUrl = "http://127.0.0.1:8787";
            auto urls = Kovalto::Networking::URLSettings::Instance();
            urls.testMode = true;
            Kovalto::Networking::URLSettings::SetInstance(urls);
        }
        // A session with a fixed clock stays on it: the network clock would replace it.
        if (_options.now) settings.timeServerHost.clear();
        Kovalto::Networking::NetworkSettings::SetInstance(settings);
    }
    // Preferences reach the disk within a second of changing, not only at quit.
    engine::Engine::AddFrameHook([last = 0.0]() mutable {
        if (engine::Time::unscaledTime - last < 1.0) return;
        last = engine::Time::unscaledTime;
        engine::PlayerPrefs::Save();
    });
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
    if (_services) _services->Close();
    _services.reset();
    engine::Log::SetFile("");
}

bool Client::Restart() {
    // The wall clock goes on across the restart, as it would for a player reopening the app.
    auto now = engine::WallClock::NowUtc();
    bool fixed = _options.now.has_value();
    Stop();
    if (!Start()) return false;
    if (fixed) engine::WallClock::SetNow(now);
    return true;
}

void Client::RunVirtual(double seconds) { engine::Engine::RunFor(seconds); }

int Client::RunRealTime() {
    _virtual = false;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Standard input is read on its own thread, so typing never holds up the frame loop.
    struct Input {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool closed = false;
    };
    auto input = std::make_shared<Input>();
    std::thread([input] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(input->mutex);
            input->lines.push_back(line);
        }
        std::lock_guard lock(input->mutex);
        input->closed = true;
    }).detach();

    std::cout << "Mirel - type help for the commands.\n" << std::flush;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto frame = std::chrono::microseconds(16667);
    double waitUntil = 0;
    bool quit = false;
    while (!gInterrupted && !engine::Application::quitRequested && !quit) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine::Engine::Tick(std::min(dt, 0.25f));
        if (engine::Time::unscaledTime >= waitUntil) {
            std::optional<std::string> line;
            bool closed = false;
            {
                std::lock_guard lock(input->mutex);
                if (!input->lines.empty()) {
                    line = input->lines.front();
                    input->lines.pop_front();
                }
                closed = input->closed && input->lines.empty();
            }
            if (line) {
                double pending = 0;
                _console.wait = [&pending](double s) { pending = s; };
                auto result = _console.Execute(*line);
                if (!result.output.empty()) std::cout << result.output << (result.output.back() == '\n' ? "" : "\n");
                if (!result.ok && result.output.empty()) std::cout << "error\n";
                if (result.quit) quit = true;
                waitUntil = engine::Time::unscaledTime + pending;
                if (!quit && line->rfind("screen", 0) != 0 && _console.screen) std::cout << _console.screen() << "\n";
                std::cout << std::flush;
            } else if (closed) {
                quit = true;
            }
        }
        std::this_thread::sleep_until(now + frame);
    }
    return 0;
}

int Client::RunScript(const std::string& path) {
    _virtual = true;
    _console.wait = [](double s) { engine::Engine::RunFor(s); };
    return _console.RunScript(path, std::cout);
}

void Client::AddCommands() {
    _console.screen = [] { return engine::ScreenDump::Render(); };
    _console.variable = [this](const std::string& name) -> std::string {
        if (name == "$uid") {
            if (Kovalto::DataBase::User::current && Kovalto::DataBase::Client_Model::current)
                _lastUid = Kovalto::DataBase::Client_Model::current->id;
            return _lastUid;
        }
        return "";
    };
    // Actions get a moment of virtual time in scripts, so what they start can happen.
    auto settle = [this] {
        if (_virtual) engine::Engine::RunFor(0.2);
    };
    _console.Add("press", "press TEXT-OR-PATH", "press the visible, interactable button with that text or path",
                 [settle](const std::vector<std::string>&, const std::string& quoted) {
                     std::string rest = Unquote(quoted);
                     if (rest.empty()) return CommandResult{false, "press wants a button's text"};
                     std::vector<engine::Button*> matches;
                     int disabled = 0;
                     for (auto* b : engine::ScreenDump::FindButtons(rest)) {
                         if (b->IsInteractable()) matches.push_back(b);
                         else ++disabled;
                     }
                     if (matches.empty()) {
                         if (disabled) return CommandResult{false, "the button '" + rest + "' is not interactable now"};
                         if (!engine::ScreenDump::FindCoveredButtons(rest).empty())
                             return CommandResult{false, "the button '" + rest + "' is covered by a window, popup or loading screen"};
                         return CommandResult{false, "no button '" + rest + "' on screen"};
                     }
                     if (matches.size() > 1)
                         return CommandResult{false, std::to_string(matches.size()) + " buttons '" + rest +
                                                         "' on screen; press one by its path"};
                     matches.front()->Press();
                     settle();
                     return CommandResult{true, ""};
                 });
    _console.Add("type", "type FIELD TEXT", "type TEXT into the input field FIELD and end editing",
                 [settle](const std::vector<std::string>& a, const std::string&) {
                     if (a.size() < 2) return CommandResult{false, "type wants a field and a text: type Email ana@x.com"};
                     auto* field = engine::ScreenDump::FindInputField(a[0]);
                     if (!field) return CommandResult{false, "no input field '" + a[0] + "' on screen"};
                     std::string text;
                     for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
                     if (!field->SetTextAndEndEdit(text)) return CommandResult{false, "the field '" + a[0] + "' is read-only"};
                     settle();
                     return CommandResult{true, ""};
                 });
    _console.Add("choose", "choose DROPDOWN N", "choose option N of a dropdown",
                 [settle](const std::vector<std::string>& a, const std::string&) {
                     if (a.size() != 2) return CommandResult{false, "choose wants a dropdown and a number: choose Gender 1"};
                     int n = 0;
                     try {
                         n = std::stoi(a[1]);
                     } catch (...) {
                         return CommandResult{false, "choose wants a number, not '" + a[1] + "'"};
                     }
                     for (auto* o : engine::ScreenDump::VisibleObjects())
                         if (auto* d = o->GetComponent<engine::Dropdown>(); d && (o->name == a[0] || o->Path() == a[0])) {
                             if (n < 0 || n >= static_cast<int>(d->options.size()))
                                 return CommandResult{false, a[0] + " has " + std::to_string(d->options.size()) + " options"};
                             d->SetValue(n);
                             settle();
                             return CommandResult{true, ""};
                         }
                     return CommandResult{false, "no dropdown '" + a[0] + "' on screen"};
                 });
    _console.Add("play", "play N", "open level N from the map", [settle](const std::vector<std::string>& a, auto&) {
        int n = 0;
        try {
            n = a.size() == 1 ? std::stoi(a[0]) : 0;
        } catch (...) {
        }
        if (n <= 0) return CommandResult{false, "play wants a level number, e.g. play 1"};
        auto* map = Match3::LevelsMap::Instance();
        if (!map) return CommandResult{false, "the level map is not on screen (press Jogar first)"};
        auto* node = map->Node(n);
        if (!node) return CommandResult{false, "the map has no level " + std::to_string(n)};
        if (node->isLocked) return CommandResult{false, "level " + std::to_string(n) + " is locked"};
        node->Press();
        node->Release();
        settle();
        return CommandResult{true, ""};
    });
    _console.Add("win", "win STARS", "win the level being played with 1 to 3 stars", [settle](const std::vector<std::string>& a, auto&) {
        int stars = 0;
        try {
            stars = a.size() == 1 ? std::stoi(a[0]) : 0;
        } catch (...) {
        }
        if (stars < 1 || stars > 3) return CommandResult{false, "win wants 1, 2 or 3 stars"};
        auto* level = Match3::LevelManager::Instance();
        if (!level || !level->Win(stars)) return CommandResult{false, "no level is being played"};
        settle();
        return CommandResult{true, ""};
    });
    _console.Add("lose", "lose", "lose the level being played", [settle](auto&, auto&) {
        auto* level = Match3::LevelManager::Instance();
        if (!level || !level->Lose()) return CommandResult{false, "no level is being played"};
        level->GiveUp();
        settle();
        return CommandResult{true, ""};
    });
    _console.Add("net", "net on|off", "connect or cut the embedded services", [this, settle](const std::vector<std::string>& a, auto&) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return CommandResult{false, "net wants on or off"};
        bool on = a[0] == "on";
        if (_services) _services->SetLink(on ? platform::LinkState::Up : platform::LinkState::Down);
        engine::Application::internetReachability =
            on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
        settle();
        return CommandResult{true, on ? "network on" : "network off"};
    });
    _console.Add("db", "db get PATH | db set PATH JSON", "read or write a node of the embedded database",
                 [this, settle](const std::vector<std::string>& a, const std::string& rest) {
                     if (!_services) return CommandResult{false, "the embedded services are not running"};
                     if (a.size() == 2 && a[0] == "get") return CommandResult{true, _services->ServerGet(a[1]).dump(2)};
                     if (a.size() >= 3 && a[0] == "set") {
                         size_t at = rest.find(a[1], 3);
                         std::string text = rest.substr(at + a[1].size());
                         auto value = nlohmann::json::parse(text, nullptr, false);
                         if (value.is_discarded()) return CommandResult{false, "not valid JSON:" + text};
                         std::string error;
                         if (!_services->ServerSet(a[1], value, &error)) return CommandResult{false, error};
                         settle();
                         return CommandResult{true, ""};
                     }
                     return CommandResult{false, "usage: db get PATH | db set PATH JSON"};
                 });
    _console.Add("expect-db", "expect-db PATH TEXT", "fail unless the node's JSON contains TEXT (\"-\": the node is absent)",
                 [this](const std::vector<std::string>& a, const std::string& rest) {
                     if (!_services) return CommandResult{false, "the embedded services are not running"};
                     if (a.size() < 2) return CommandResult{false, "usage: expect-db PATH TEXT"};
                     std::string want = rest.substr(rest.find(a[0]) + a[0].size() + 1);
                     auto node = _services->ServerGet(a[0]);
                     std::string text = node.is_null() ? "-" : node.dump();
                     bool ok = want == "-" ? node.is_null() : text.find(want) != std::string::npos;
                     if (ok) return CommandResult{true, ""};
                     CommandResult r{false, a[0] + " is " + text + ", which does not hold " + want};
                     r.failedExpectation = true;
                     return r;
                 });
    _console.Add("restart", "restart", "quit and start again on the same folders", [this, settle](auto&, auto&) {
        if (!Restart()) return CommandResult{false, "the client could not start again"};
        settle();
        return CommandResult{true, "restarted"};
    });
}

} // namespace mirel::app
