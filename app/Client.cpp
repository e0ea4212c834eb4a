#include "app/Client.h"

#include "app/ScreenText.h"
#include "app/StandIns.h"
#include "app/Terminal.h"
#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Busy.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/net/WebRequest.h"
#include "engine/text/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MapLevel.h"
#include "platform/EmbeddedServices.h"
#include "platform/NetworkServices.h"
#include "platform/PrivateFolder.h"
#include "platform/Services.h"
#include "platform/ads/EmbeddedAdMediation.h"
#include "platform/clouddb/HttpDbTransport.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerTime.h"
#include "src/backend/URLSettings.h"
#include "src/database/Client_Model.h"
#include "src/database/User.h"
#include "src/ui/DiskFullNotice.h"
#include "src/ui/Loading.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <openssl/rand.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace mirel::app {
namespace {

// Virtual time: frames of the usual step, the condition checked after each.
bool VirtualWaitUntil(const std::function<bool()>& done, double limit) {
    return engine::Engine::RunUntil(done, limit);
}

// The signal handler does nothing but set this flag, as little else is permitted inside one. The
// real-time loop reads it between frames and leaves in the normal way.
volatile std::sig_atomic_t gInterrupted = 0;
void OnSignal(int) {
    gInterrupted = 1;
}

} // namespace

// XDG_DATA_HOME wins when it is set and not empty, then .local/share under HOME. With neither
// variable the path is relative to the current folder.
std::string DefaultDataDir() {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "mirel").string();
    return (fs::path(home ? home : ".") / ".local" / "share" / "mirel").string();
}

Client::Client(ClientOptions options) : _options(std::move(options)) {
    if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
    // Trailing slashes go before the server folder's name is derived. "/data/mirel/" becomes
    // "/data/mirel" and gives "/data/mirel-server", a sibling; with the slash kept it would be a
    // folder inside the data folder. The size check leaves a bare "/" alone.
    while (_options.dataDir.size() > 1 && _options.dataDir.back() == '/')
        _options.dataDir.pop_back();
    if (_options.serverDir.empty()) _options.serverDir = _options.dataDir + "-server";
    _adInventory = std::make_shared<platform::AdInventory>();
    // Seeded once for the whole process, so a scripted session draws the same numbers every run.
    if (_options.seed) engine::Random::InitState(*_options.seed);
    AddCommands();
}

// Does nothing more when Stop was already called, because Stop checks _started.
Client::~Client() {
    Stop();
}

// Returns the first word of the device-id file, so the id stays the same from one run to the next.
// When the file is absent or blank, 16 random bytes become 32 hex digits and are written there. A
// failed write is only logged: the session goes on with the new id, and the next run will make
// another.
std::string Client::LoadOrCreateDeviceId() {
    auto file = fs::path(_options.dataDir) / "device-id";
    std::ifstream in(file);
    std::string id;
    if (in >> id && !id.empty()) return id;
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : bytes) {
        // High half first, then low half: the byte 0xA7 adds "a" and then "7".
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    std::string error;
    if (!engine::WriteFileAtomic(file.string(), id + "\n", &error))
        engine::Log::Error("device id not kept: " + error);
    return id;
}

bool Client::Start() {
    // Sessions, the ledger's cache, preferences and the log are this user's only.
    platform::PrivateFolder::RestrictNewFiles();
    std::string why;
    // First of the steps that touch the disk, since the device id, log and preferences below are
    // all files in this folder.
    if (!platform::PrivateFolder::Make(_options.dataDir, &why)) {
        std::cerr << "mirel: cannot create the data folder " << _options.dataDir << ": " << why << "\n";
        return false;
    }
    platform::PrivateFolder::Make(_options.serverDir);
    if (!_options.now) engine::WallClock::UseSystem();
    if (!_options.zone.empty()) {
        try {
            engine::WallClock::SetZone(_options.zone);
        } catch (const std::exception& e) {
            std::cerr << "mirel: " << e.what() << "\n";
            return false;
        }
    }
    if (_options.now) {
        // After the zone: a time without an offset is a clock time there.
        auto now = engine::WallClock::ParseInstant(*_options.now);
        if (!now) {
            std::cerr << "mirel: --now wants an ISO 8601 time such as 2026-03-01T12:00:00Z, not '"
                      << *_options.now << "'\n";
            return false;
        }
        engine::WallClock::SetNow(*now);
    }
    engine::Application::persistentDataPath = _options.dataDir;
    // An id given in the options is used as it is and not written to the data folder.
    engine::Application::deviceUniqueIdentifier =
        _options.deviceId.empty() ? LoadOrCreateDeviceId() : _options.deviceId;
    engine::Log::SetFile((fs::path(_options.dataDir) / "mirel.log").string());
    engine::PlayerPrefs::Open((fs::path(_options.dataDir) / "prefs.json").string());

    platform::EmbeddedOptions embedded;
    // Played in real time, the frame never waits for the journal's disk; scripts and virtual
    // sessions confirm writes on a fixed frame.
    if (_options.journalSync)
        embedded.journalSync = *_options.journalSync;
    else if (_options.script.empty() && !_options.headless)
        embedded.journalSync = platform::JournalSync::Background;
    auto opened = platform::EmbeddedServices::Open(_options.serverDir, _options.dataDir, embedded);
    if (!opened) {
        std::cerr << "mirel: " << opened.error << "\n";
        return false;
    }
    _services = opened.services;
    _services->Install();
    // The embedded services are opened even when a database URL is given, because the cloud
    // storage set up further down is taken from _services.
    if (!_options.databaseUrl.empty()) {
        std::string error;
        _network = platform::NetworkServices::Connect(_options.databaseUrl, _options.dataDir, &error);
        if (!_network) {
            std::cerr << "mirel: --database: " << error << "\n";
            return false;
        }
        _network->Install();
        engine::Log::Info("Services: the cloud database and sign-in at " + _options.databaseUrl);
    }
    Kovalto::UI::DiskFullNotice::Watch();
    platform::Services::SetAds(std::make_shared<platform::EmbeddedAdMediation>(_adInventory));

    if (_options.services == ClientOptions::Services::Hosted) {
        engine::Log::Info("Services: hosted");
    } else if (!_options.backendUrl.empty()) {
        UseStandIns(_options.backendUrl, _options.timePort);
    } else {
        try {
            // Created on the first start only. A restart finds the object still there and goes on
            // with the same backend and its state.
            if (!_standIns) _standIns = std::make_unique<StandIns>(_options.serverDir);
        } catch (const std::exception& e) {
            std::cerr << "mirel: the embedded backend cannot start: " << e.what() << "\n";
            return false;
        }
        UseStandIns(_standIns->BaseUrl(), _standIns->daytimePort());
        // Keeps the in-process backend's clock in step with the client's on each frame. MoveClock
        // does the same at once when time jumps.
        engine::Engine::AddFrameHook([this] { _standIns->SyncClock(); });
    }
    // The cloud file storage hands out the backend's files route.
    if (_options.services != ClientOptions::Services::Hosted)
        _services->cloudStorage()->SetFilesUrl(
            (_options.backendUrl.empty() ? _standIns->BaseUrl() : _options.backendUrl) + "/files");
    if (_options.now) {
        // A session with a fixed clock stays on it: the network clock would replace it.
        auto settings = Kovalto::Networking::NetworkSettings::Instance();
        settings.timeServerHost.clear();
        Kovalto::Networking::NetworkSettings::SetInstance(settings);
    }
    // Virtual time races ahead of loopback transfers: each frame gives them a moment of real time.
    if (_options.headless || !_options.script.empty()) {
        engine::WebRequest::SetPollWaitMs(1);
        platform::HttpDbTransport::SetFrameWaitMs(2);
    }
    // Preferences reach the disk within a second of changing, not only at quit.
    engine::Engine::AddFrameHook([last = 0.0]() mutable {
        if (engine::Time::unscaledTime - last < 1.0) return;
        last = engine::Time::unscaledTime;
        engine::PlayerPrefs::Save();
    });
    for (auto hook : StartHooks())
        hook(*this);
    Kovalto::Content::Install();
    // Registered before the load below so that scene 0 is reported as well.
    engine::SceneManager::AddActiveSceneChanged([](engine::Scene*, engine::Scene* next) {
        engine::Log::Info("Scene " + std::to_string(next->buildIndex()) + " (" + next->name() +
                          ") is active");
    });
    engine::SceneManager::LoadScene(0);
    // Set only when every step has succeeded; Stop relies on it.
    _started = true;
    return true;
}

// Preferences are saved before the engine is reset, and the services are released after it.
// _standIns and _adInventory are left alone on purpose, as both must outlive a restart.
void Client::Stop() {
    if (!_started) return;
    _started = false;
    engine::PlayerPrefs::Save();
    engine::Engine::Reset();
    _network.reset();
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
    // Start parses the fixed time from the options again and would put the clock back to it. A
    // session begun at 12:00 that has reached 12:30 is therefore moved on to 12:30 again. With the
    // system clock there is nothing to restore.
    if (fixed) MoveClock(now);
    return true;
}

devserver::Backend* Client::backend() const {
    return _standIns ? &_standIns->backend() : nullptr;
}

devserver::FileStore* Client::files() const {
    return _standIns ? &_standIns->files() : nullptr;
}

void Client::MoveClock(std::chrono::system_clock::time_point to) {
    engine::WallClock::SetNow(std::chrono::time_point_cast<std::chrono::milliseconds>(to));
    Kovalto::Networking::ServerTime::Forget();
    if (_standIns) _standIns->SyncClock();
}

void Client::RunVirtual(double seconds) {
    engine::Engine::RunFor(seconds);
}

// Each turn of the main loop runs a frame, waits for input for the rest of that frame, and
// executes a line if one came. After a command, frames run until the screen settles, and the
// screen is printed if it has changed. Everything happens on this one thread, so a slow command
// also holds up the frames.
int Client::RunRealTime() {
    _virtual = false;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Terminal terminal((fs::path(_options.dataDir) / "console_history").string(),
                      [this](const std::string& before, const std::string&) { return Completions(before); });
    const bool colours = isatty(STDOUT_FILENO);
    auto print = [&](const std::string& text) { terminal.Print(colours ? TerminalColours(text) : text); };
    // Log lines print as they come, each on its own line, never inside a screen.
    size_t logShown = 0;
    auto printLog = [&] {
        const auto& log = _console.LogEntries();
        for (; logShown < log.size(); ++logShown)
            print(LogLine(log[logShown]));
    };

    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    auto last = clock::now();
    auto nextFrame = last;
    auto running = [&] { return !gInterrupted && !engine::Application::quitRequested; };
    auto tick = [&] {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // The step is capped at a quarter of a second. After a command that blocked for 3 seconds
        // the game moves on by 0.25, not by one huge step.
        engine::Engine::Tick(std::min(dt, 0.25f));
        // Counted from the start of the frame, so the time the frame's work takes comes out of the
        // wait and not on top of it.
        nextFrame = now + frame;
        printLog();
    };
    // Runs frames for up to `limit` seconds, until `done` has held for a few frames in a row
    // (answers land on a later frame than the work that asked for them).
    auto runUntil = [&](const std::function<bool()>& done, double limit) {
        auto deadline =
            clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limit));
        for (int held = 0; running() && clock::now() < deadline;) {
            tick();
            // One false answer starts the count again. With kSettledFrames at 3, the answers yes,
            // yes, no, yes, yes, yes end the wait on the sixth frame.
            held = done() ? held + 1 : 0;
            if (held >= kSettledFrames) return;
            std::this_thread::sleep_until(nextFrame);
        }
    };
    auto settled = [this] { return Settled(); };
    std::string shown; // the screen last printed, as printed
    // Without always, a screen equal to the last one printed is skipped, so a command that changes
    // nothing visible doesn't repeat it.
    auto showScreen = [&](bool always) {
        if (!_console.screen) return;
        std::string screen = FoldLongLists(_console.screen());
        if (!always && screen == shown) return;
        shown = screen;
        print(screen);
    };

    // The start-up scene runs the start-up sequence: at launch, after restart and after a logout.
    auto startingUp = [] { return engine::SceneManager::GetActiveScene()->buildIndex() <= 0; };
    auto startUp = [&] {
        print("Starting...");
        // Being settled is not enough here: the start-up scene must also have been left. If that
        // takes longer than kStartLimit, the screen is shown as it stands.
        runUntil([&] { return !startingUp() && settled(); }, kStartLimit);
        showScreen(true);
    };

    // "wait-for" in real time: frames at the usual pace, the screen checked after each.
    _console.waitUntil = [&](const std::function<bool()>& done, double limit) {
        auto deadline =
            clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limit));
        // The condition is tested before the first frame, so a text already on screen returns at
        // once. Unlike runUntil, a single hit is enough, which lets a text shown for one frame
        // count.
        while (!done()) {
            if (!running() || clock::now() >= deadline) return false;
            std::this_thread::sleep_until(nextFrame);
            tick();
        }
        return true;
    };

    print("Mirel - type help for the commands.");
    startUp();

    while (running()) {
        tick();
        bool closed = false;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - clock::now());
        // The wait is already negative when the frame overran its time; it is raised to 0 so that
        // input is still polled.
        auto line = terminal.Poll(std::max(wait, std::chrono::milliseconds(0)), closed);
        if (closed) break;
        if (!line) continue;
        // Asked before the command runs, because the answer depends on the input field now on
        // screen and the command may change that screen.
        if (!IsSecret(*line)) terminal.Remember(*line);
        double pending = 0;
        // In real time the wait command only notes its length. The frames run further down, once
        // Execute has returned and its output is printed.
        _console.wait = [&pending](double s) { pending = s; };
        auto result = _console.Execute(*line);
        printLog();
        if (!result.output.empty()) print(result.output);
        if (!result.ok && result.output.empty()) print("error");
        if (result.quit) break;
        // The condition is never true, so the whole time asked for passes unless the session is
        // ending.
        if (pending > 0) runUntil([] { return false; }, pending);
        // Landing in the start-up scene also ends this wait, so that a restart or logout gets the
        // longer limit of startUp.
        runUntil([&] { return settled() || startingUp(); }, kSettleLimit);
        if (startingUp()) {
            startUp();
            continue;
        }
        auto words = SplitCommand(*line);
        // The screen command has printed the screen itself. Recording it as shown stops the next
        // command from printing it again unchanged.
        if (result.ok && !words.empty() && words[0] == "screen")
            shown = FoldLongLists(_console.screen()); // just printed
        else
            showScreen(false);
    }
    // The callback set above refers to local variables of this method, so it is replaced before
    // they go away.
    _console.waitUntil = VirtualWaitUntil;
    std::cout << std::flush;
    return 0;
}

// All of these must be idle at the same moment. A missing _services or _network counts as idle.
bool Client::Settled() const {
    return engine::Busy::Count() == 0 && engine::SceneManager::PendingLoads() == 0 &&
           !Kovalto::Loading::isShowing() && engine::WebRequest::ActiveCount() == 0 &&
           !(_services && _services->Busy()) && !(_network && _network->Busy());
}

// Takes the text before the word being completed: nothing yet offers the command names, "press "
// offers labels of buttons that can be touched now. An empty result means no suggestions.
std::vector<std::string> Client::Completions(const std::string& before) const {
    auto words = SplitCommand(before);
    if (words.empty()) return _console.CommandNames();
    std::vector<std::string> out;
    if (words.size() == 1 && words[0] == "press")
        for (auto* b : engine::ScreenDump::TouchableButtons())
            if (auto label = b->Label(); !label.empty()) out.push_back(label);
    if (words.size() == 1 && words[0] == "type")
        for (auto* o : engine::ScreenDump::VisibleObjects())
            if (o->GetComponent<engine::InputField>()) out.push_back(o->name);
    if (words.size() == 1 && words[0] == "screen") return {"--all"};
    // Offered after any other arguments too, so "log 50 " still suggests --level, while the word
    // right after --level gets the level names.
    if (words[0] == "log") {
        if (words.back() == "--level") return {"info", "warning", "error"};
        return {"--level"};
    }
    return out;
}

bool Client::IsSecret(const std::string& line) {
    // What is typed into a password field stays out of the history file.
    auto words = SplitCommand(line);
    // So are the passwords the outbox and second-phone commands take.
    if (words.size() >= 4 && words[0] == "mail" && words[1] == "open") return true;
    if (words.size() >= 4 && words[0] == "second-phone") return true;
    if (words.size() < 2 || words[0] != "type") return false;
    auto* field = engine::ScreenDump::FindInputField(words[1]);
    return field && (field->contentType == engine::ContentType::Password ||
                     field->contentType == engine::ContentType::Pin);
}

// Here wait runs its frames inside the command itself, so the next script line sees their effect.
// The return value is the console's: 0 for success, 1 for a failed line, 2 for a script that can't
// be opened.
int Client::RunScript(const std::string& path) {
    _virtual = true;
    _console.wait = [](double s) { engine::Engine::RunFor(s); };
    _console.waitUntil = VirtualWaitUntil;
    return _console.RunScript(path, std::cout);
}

void Client::AddCommands() {
    _console.screen = [] { return engine::ScreenDump::Render(); };
    _console.waitUntil = VirtualWaitUntil;
    _console.variable = [this](const std::string& name) -> std::string {
        if (name == "$uid") {
            // The id is refreshed when $uid is looked up with a user signed in, and _lastUid still
            // answers after a sign-out. An empty answer makes Execute refuse the command.
            if (Kovalto::DataBase::User::current && Kovalto::DataBase::Client_Model::current)
                _lastUid = Kovalto::DataBase::Client_Model::current->id;
            return _lastUid;
        }
        return "";
    };
    // Runs once, from the constructor, so a set registered later doesn't reach this client. The
    // console's own commands exist by now, and a set that adds the same name replaces them.
    for (auto add : CommandSets())
        add(*this);
}

// Does nothing in real time, where the main loop runs frames after each command anyway.
void Client::Settle() {
    if (_virtual) engine::Engine::RunFor(0.2);
}

std::vector<Client::CommandSet>& Client::CommandSets() {
    // A static inside the function is created on first use, so other files can register during
    // static initialisation in whatever order they are initialised. The start hooks are kept the
    // same way.
    static std::vector<CommandSet> sets;
    return sets;
}

bool Client::RegisterCommands(CommandSet set) {
    CommandSets().push_back(set);
    // The value is there so that a registration can initialise a constant at namespace scope.
    return true;
}

std::vector<Client::CommandSet>& Client::StartHooks() {
    static std::vector<CommandSet> hooks;
    return hooks;
}

bool Client::RegisterStartHook(CommandSet hook) {
    StartHooks().push_back(hook);
    return true;
}

} // namespace mirel::app
