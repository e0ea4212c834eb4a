#pragma once
// The client process: wires the engine to this device's folders, clock and embedded services,
// installs the content, runs the frame loop in real or virtual time, and serves the console.
#include "app/Console.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class EmbeddedServices;
}

namespace mirel::app {

struct ClientOptions {
    std::string dataDir;   // this device's data: preferences, signed-in session
    std::string serverDir; // the embedded database and sign-in service
    std::string deviceId;  // empty: a stable random one kept in the data folder
    std::optional<std::string> now; // ISO 8601 wall clock to start from
    std::string zone;               // IANA zone; empty: the system's
    bool headless = false;
    double seconds = -1; // headless: virtual seconds to run
    std::string script;
    bool devServices = false; // use the loopback development server's services and test URLs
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

private:
    std::string LoadOrCreateDeviceId();
    void AddCommands();
    ClientOptions _options;
    bool _started = false;
    bool _virtual = true;
    std::shared_ptr<platform::EmbeddedServices> _services;
    Console _console;
    std::string _lastUid; // the user last seen signed in, for "$uid" after a sign-out
};

std::string DefaultDataDir();

} // namespace mirel::app
