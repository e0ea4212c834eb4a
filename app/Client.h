#pragma once
// The client process: wires the engine to this device's folders, clock and embedded services,
// installs the content, runs the frame loop in real or virtual time, and serves the console.
#include "app/Console.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class EmbeddedServices;
class NetworkServices;
struct AdInventory;
enum class JournalSync; // platform/EmbeddedServices.h
}
namespace mirel::devserver {
class Backend;
class FileStore;
}

namespace mirel::app {

class StandIns;

struct ClientOptions {
    std::string dataDir;            // this device's data: preferences, signed-in session
    std::string serverDir;          // the embedded database and sign-in service
    std::string deviceId;           // empty: a stable random one kept in the data folder
    std::optional<std::string> now; // ISO 8601 wall clock to start from
    std::string zone;               // IANA zone; empty: the system's
    bool headless = false;
    double seconds = -1; // headless: virtual seconds to run
    std::string script;
    // Embedded: the backend and the public services run in this process on loopback (or at
    // backendUrl, a running mirel-devserver, with its daytime service on timePort). Hosted: the
    // production URL table and service addresses.
    enum class Services { Embedded, Hosted };
    Services services = Services::Embedded;
    std::string backendUrl;
    // The cloud database and sign-in on a server over HTTP (mirel-devserver --database) instead
    // of the embedded ones; empty: embedded.
    std::string databaseUrl;
    int timePort = 0;
    std::optional<uint32_t> seed; // the random source's seed; empty: a fresh one
    // When the embedded journal is synced; empty: in the background when played in real time,
    // in the frame for scripts and virtual sessions (their confirmations land on fixed frames).
    std::optional<platform::JournalSync> journalSync;
};

class Client {
public:
    explicit Client(ClientOptions options);
    ~Client();
    // Sets up the device and starts scene 0. Returns false (after printing why) on bad options.
    bool Start();
    void Stop();
    bool Restart();
    void RunVirtual(double seconds);
    int RunRealTime(); // reads console commands from standard input until quit or interrupted
    int RunScript(const std::string& path);
    const ClientOptions& options() const { return _options; }
    Console& console() { return _console; }
    platform::EmbeddedServices* services() const { return _services.get(); }
    // The database and sign-in over HTTP (--database), or null.
    platform::NetworkServices* network() const { return _network.get(); }
    // The embedded backend, or null when the backend runs elsewhere.
    devserver::Backend* backend() const;
    // The embedded backend's files route, or null when the backend runs elsewhere.
    devserver::FileStore* files() const;
    // Sets the wall clock of the client and of the embedded backend, without running frames.
    void MoveClock(std::chrono::system_clock::time_point to);
    // What the embedded ad network serves; it outlives restarts, as a network outlives the app.
    platform::AdInventory& adInventory() const { return *_adInventory; }
    // Scripts give an action a moment of virtual time, so what it starts can happen.
    void Settle();
    // Nothing under way that is about to change the screen: no fade, count-up or start-up step,
    // no scene load, loading overlay, transfer or database answer on its way.
    bool Settled() const;
    // In a terminal, after a command: frames run until the screen has been settled this many
    // frames in a row, or this many seconds have passed (the start-up has longer).
    static constexpr int kSettledFrames = 3;
    static constexpr double kSettleLimit = 3;
    static constexpr double kStartLimit = 30;
    bool isVirtual() const { return _virtual; }
    // A host with its own real-time loop (the window) says so before running it.
    void UseRealTime() { _virtual = false; }
    // The user last seen signed in, for "$uid" after a sign-out.
    std::string& lastUid() { return _lastUid; }

    // Each area of the console adds its commands from its own file:
    //   const bool registered = Client::RegisterCommands(AddMyCommands);
    using CommandSet = void (*)(Client&);
    static bool RegisterCommands(CommandSet set);
    // Runs at every start (and restart), once the services are installed and before scene 0, for
    // device facts a command file keeps across restarts.
    static bool RegisterStartHook(CommandSet hook);

private:
    std::string LoadOrCreateDeviceId();
    // Tab completion: commands first, then what the command takes (button labels for press).
    std::vector<std::string> Completions(const std::string& before) const;
    static bool IsSecret(const std::string& line);
    void AddCommands();
    static std::vector<CommandSet>& CommandSets();
    static std::vector<CommandSet>& StartHooks();
    ClientOptions _options;
    bool _started = false;
    bool _virtual = true;
    std::shared_ptr<platform::EmbeddedServices> _services;
    std::shared_ptr<platform::NetworkServices> _network;
    std::unique_ptr<StandIns> _standIns; // kept across restarts: the backend is not the app
    std::shared_ptr<platform::AdInventory> _adInventory;
    Console _console;
    std::string _lastUid; // the user last seen signed in, for "$uid" after a sign-out
};

std::string DefaultDataDir();

} // namespace mirel::app
