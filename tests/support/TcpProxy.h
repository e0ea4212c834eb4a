#pragma once
// A loopback TCP proxy for tests that cut a client from its server: it forwards every connection
// to the target port until Drop() closes them all and refuses new ones; Restore() lets them in again.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace mirel::test {

class TcpProxy {
public:
    explicit TcpProxy(int targetPort);
    ~TcpProxy();
    int port() const { return _port; }
    void Drop();
    void Restore();
    // Connections accepted so far (refused ones included).
    int Accepted() const { return _accepted; }

private:
    void Loop();
    int _target;
    int _listen = -1;
    int _port = 0;
    int _wake[2] = {-1, -1};
    std::atomic<bool> _down{false};
    std::atomic<bool> _stop{false};
    std::atomic<int> _accepted{0};
    std::mutex _mutex;
    std::vector<std::pair<int, int>> _pairs; // client, server
    std::thread _thread;
};

} // namespace mirel::test
