/*
 * Pairs a reset engine with a development server that lives as long as one test. The server is
 * started before the test body and destroyed after the engine.
 */
#include "tests/support/NetTest.h"

#include "engine/net/WebRequest.h"
#include "tests/support/LoopbackBackend.h"

namespace mirel::test {

void NetTest::SetUp() {
    EngineTest::SetUp();
    // ServerOptions() is virtual and is called here rather than in a constructor, so a derived
    // suite's override applies.
    server = std::make_unique<devserver::DevServer>(ServerOptions());
    server->Start();
    engine::WebRequest::SetPollWaitMs(5);
}

void NetTest::TearDown() {
    EngineTest::TearDown(); // aborts transfers in flight first
    server.reset();
}

int NetTest::ClosedPort() {
    return LoopbackBackend::ClosedPort();
}

bool NetTest::RunUntil(const std::function<bool()>& done, double seconds) {
    return engine::Engine::RunUntil(done, seconds);
}

} // namespace mirel::test
