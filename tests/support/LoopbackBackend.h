#pragma once
// A small HTTP server on a free loopback port for tests of the backend calls: it records every
// request in arrival order (path and decoded query) and answers each path with the reply set for
// it; other paths get a 404 JSON error.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace mirel::test {

struct ReceivedRequest {
    std::string path;
    std::vector<std::pair<std::string, std::string>> query; // decoded, in the order sent
    std::string target;                                     // as it arrived, still escaped
};

class LoopbackBackend {
public:
    LoopbackBackend();
    ~LoopbackBackend();
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    std::string BaseUrl() const;
    void Reply(const std::string& path, int status, std::string body, std::string contentType = "application/json");
    // Every path not given a reply of its own answers with this one (off by default).
    void ReplyToAll(int status, std::string body);
    std::vector<ReceivedRequest> Requests() const;
    std::vector<std::string> Paths() const;
    void Clear();

    // A loopback port nothing listens on (connecting to it is refused).
    static int ClosedPort();

private:
    struct Canned {
        int status;
        std::string body, contentType;
    };
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::pair<std::string, Canned>> _replies;
    std::unique_ptr<Canned> _fallback;
    std::vector<ReceivedRequest> _requests;
};

} // namespace mirel::test
