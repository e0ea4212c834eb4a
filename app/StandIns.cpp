/*
 * Runs the embedded server on a clock the client sets, and points the client's service settings at
 * it. The server reads the time from a shared millisecond counter that SyncClock refreshes, so its
 * time stands still between calls.
 */
#include "app/StandIns.h"

#include "devserver/Backend.h"
#include "devserver/DevServer.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/URLSettings.h"

namespace mirel::app {

StandIns::StandIns(const std::string& serverDir) : _nowMs(std::make_shared<std::atomic<int64_t>>(0)) {
    // The counter starts at 0, so it is set before the server starts; otherwise the server could
    // read 1970 as the time.
    SyncClock();
    devserver::DevServerOptions options;
    options.serverDir = serverDir;
    // The client's transfers reuse their connections, as they would with the hosted backend.
    options.keepAlive = true;
    // The clock holds its own share of the counter, not a pointer to this object, so the counter
    // lives as long as the clock.
    options.clock = [now = _nowMs] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(now->load()));
    };
    _server = std::make_unique<devserver::DevServer>(options);
    _server->Start();
}

StandIns::~StandIns() = default;

devserver::Backend& StandIns::backend() {
    return _server->backend();
}

devserver::FileStore& StandIns::files() {
    return _server->files();
}
std::string StandIns::BaseUrl() const {
    return _server->BaseUrl();
}
int StandIns::daytimePort() const {
    return _server->daytimePort();
}

void StandIns::SyncClock() {
    _nowMs->store(engine::WallClock::NowUtc().time_since_epoch().count());
}

void UseStandIns(const std::string& baseUrl, int daytimePort) {
    auto settings = Kovalto::Networking::NetworkSettings::Instance();
    // Port 0 leaves the host empty too, for no time server.
    settings.timeServerHost = daytimePort > 0 ? "127.0.0.1" : "";
    settings.timeServerPort = daytimePort;
    settings.publicIpUrl = baseUrl + "/ip";
    settings.geoIpUrl = baseUrl + "/geoip/{0}/json/";
    settings.postalCodeUrl = baseUrl;
    Kovalto::Networking::NetworkSettings::SetInstance(settings);

    Kovalto::Networking::URLSettings::Instance().UseStandIn(baseUrl);
    engine::Log::Info("Services: the embedded backend and stand-ins at " + baseUrl);
}

} // namespace mirel::app
