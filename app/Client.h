#pragma once
// The client process: wires the engine to this device's folders, clock and services, installs the
// content, and runs the frame loop in real or virtual time.
#include <optional>
#include <string>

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
};

class Client {
public:
    explicit Client(ClientOptions options);
    ~Client();
    // Sets up the device and starts scene 0. Returns false (after printing why) on bad options.
    bool Start();
    void Stop();
    void RunVirtual(double seconds);
    int RunRealTime(); // until interrupted or quit
    const ClientOptions& options() const { return _options; }

private:
    std::string LoadOrCreateDeviceId();
    ClientOptions _options;
    bool _started = false;
};

std::string DefaultDataDir();

} // namespace mirel::app
