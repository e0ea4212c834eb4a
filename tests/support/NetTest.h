#pragma once
// Fixture for network tests: a clean engine plus a development server on free loopback ports.
// Transfers get real time to reach the server while virtual time runs (each frame may wait a few
// milliseconds for socket activity), and a closed loopback port is at hand for refused connections.
#include "devserver/DevServer.h"
#include "tests/support/EngineTest.h"

#include <memory>
#include <string>

namespace mirel::test {

class NetTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Url(const std::string& pathAndQuery) const { return server->BaseUrl() + pathAndQuery; }
    // A loopback port nothing listens on.
    static int ClosedPort();
    // Runs frames until `done` or `seconds` of virtual time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0);

    // What the fixture's server starts with; a test suite overrides it (e.g. a fixed daytime clock).
    virtual devserver::DevServerOptions ServerOptions() { return {}; }

    std::unique_ptr<devserver::DevServer> server;
};

} // namespace mirel::test
