/*
 * Starts a development server with its database service on a given folder and connects clients to
 * it over HTTP. The object also shortens the transport's waits for its lifetime, so tests that
 * retry stay quick.
 */
#include "tests/support/NetworkDb.h"

namespace mirel::test {

NetworkDb::NetworkDb(const std::string& serverDir, platform::EmbeddedOptions options) {
    devserver::DevServerOptions o;
    o.serverDir = serverDir;
    o.database = true;
    o.databaseOptions = std::move(options);
    o.daytimePort = -1;
    _server = std::make_unique<devserver::DevServer>(o);
    _server->Start();
    // These are static settings that reach beyond this object; the destructor sets them to 0 and
    // 150.
    platform::HttpDbTransport::SetFrameWaitMs(5);
    platform::HttpDbTransport::SetRetryDelayMs(20);
}

NetworkDb::~NetworkDb() {
    platform::HttpDbTransport::SetFrameWaitMs(0);
    platform::HttpDbTransport::SetRetryDelayMs(150);
    _server.reset();
}

std::shared_ptr<platform::CloudDbClient> NetworkDb::NewClient(const std::string& deviceDir, std::string* uid,
                                                              std::string* token) {
    // Each call asks for a new anonymous token, so two clients made here act as different users.
    std::string t = service().NewAnonymousToken(uid);
    if (token) *token = t;
    return platform::ConnectCloudDatabase(DbUrl(), deviceDir, t);
}

} // namespace mirel::test
