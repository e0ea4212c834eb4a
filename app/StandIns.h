#pragma once
// The outside services of a session that does not choose the hosted ones: the backend and the
// time, public-IP, geo-IP and postal-code stand-ins, run in this process on free loopback ports
// with their state beside the cloud database, on the client's own wall clock.
#include <atomic>
#include <memory>
#include <string>

namespace mirel::devserver {
class Backend;
class DevServer;
class FileStore;
} // namespace mirel::devserver

namespace mirel::app {

class StandIns {
public:
    // Starts them on `serverDir` (the backend in serverDir/backend/). Throws when they cannot start.
    explicit StandIns(const std::string& serverDir);
    ~StandIns();

    devserver::Backend& backend();
    devserver::FileStore& files();
    std::string BaseUrl() const;
    int daytimePort() const;
    // The backend's clock is the client's: copied every frame, and at once when the clock moves.
    void SyncClock();

private:
    std::shared_ptr<std::atomic<int64_t>> _nowMs;
    std::unique_ptr<devserver::DevServer> _server;
};

// Points the URL table (URLSettings::UseStandIn) and the network settings at the
// stand-ins at `baseUrl`, the daytime service at `daytimePort` (0: none).
void UseStandIns(const std::string& baseUrl, int daytimePort);

} // namespace mirel::app
