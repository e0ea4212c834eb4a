#include "tests/support/NetTest.h"

#include "engine/net/WebRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mirel::test {

void NetTest::SetUp() {
    EngineTest::SetUp();
    server = std::make_unique<devserver::DevServer>(ServerOptions());
    server->Start();
    engine::WebRequest::SetPollWaitMs(5);
}

void NetTest::TearDown() {
    EngineTest::TearDown(); // aborts transfers in flight first
    server.reset();
}

int NetTest::ClosedPort() {
    // Bind a free port and close it again: connecting to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool NetTest::RunUntil(const std::function<bool()>& done, double seconds) {
    return engine::Engine::RunUntil(done, seconds);
}

} // namespace mirel::test
