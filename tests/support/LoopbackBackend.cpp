/*
 * Runs an HTTP server on its own thread and answers GET requests from a table that the test fills.
 * The handler records each request and picks its reply under one mutex, which the test-side
 * methods take too, so replies can change while the server runs. A reply set for the exact path
 * wins, then the catch-all, then the 404. The constructor returns only once the server is
 * listening.
 */
#include "tests/support/LoopbackBackend.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirel::test {

LoopbackBackend::LoopbackBackend() : _server(std::make_unique<httplib::Server>()) {
    // One request per connection, so idle keep-alive connections do not occupy the server's
    // workers.
    _server->set_keep_alive_max_count(1);
    _server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Canned reply{404, R"({"success":false,"error":"not found"})", "application/json"};
        {
            // The request is recorded before the answer goes out, so a client that has its reply
            // will find the request in Requests().
            std::lock_guard lock(_mutex);
            ReceivedRequest r{req.path, {}, req.target};
            // The target's own order: httplib keeps the parameters sorted by name.
            std::string query = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?') + 1);
            size_t start = 0;
            // Splits on '&' and then on the first '='. For "a=1&b" the first pass takes "a=1" and
            // sets start to 4; the second finds no '&', stores ("b", "") and stops.
            while (start <= query.size() && !query.empty()) {
                size_t end = query.find('&', start);
                std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
                size_t eq = piece.find('=');
                r.query.emplace_back(httplib::detail::decode_url(piece.substr(0, eq), true),
                                     eq == std::string::npos ? "" : httplib::detail::decode_url(piece.substr(eq + 1), true));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            _requests.push_back(std::move(r));
            bool found = false;
            for (auto& [path, canned] : _replies)
                if (path == req.path) {
                    reply = canned;
                    found = true;
                }
            if (!found && _fallback) reply = *_fallback;
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
    });
    // Binding happens before the thread starts, so BaseUrl() has its port as soon as the
    // constructor returns.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("the loopback backend could not bind a port");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Stopping a server that has not begun listening would leave its thread running.
    while (!_server->is_running()) std::this_thread::yield();
}

LoopbackBackend::~LoopbackBackend() {
    // stop() makes listen_after_bind() return, which lets the join finish; destroying a joinable
    // std::thread would terminate the program.
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string LoopbackBackend::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void LoopbackBackend::Reply(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(_mutex);
    for (auto& [p, canned] : _replies)
        if (p == path) {
            // Replaces the entry in place, so a path has at most one reply and the latest call
            // counts.
            canned = {status, std::move(body), std::move(contentType)};
            return;
        }
    _replies.push_back({path, {status, std::move(body), std::move(contentType)}});
}

void LoopbackBackend::ReplyToAll(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _fallback = std::make_unique<Canned>(Canned{status, std::move(body), "application/json"});
}

std::vector<ReceivedRequest> LoopbackBackend::Requests() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so the caller can walk it while requests keep arriving.
    return _requests;
}

std::vector<std::string> LoopbackBackend::Paths() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> paths;
    for (auto& r : _requests) paths.push_back(r.path);
    return paths;
}

void LoopbackBackend::Clear() {
    std::lock_guard lock(_mutex);
    // Forgets only the recorded requests; the replies and the catch-all stay set.
    _requests.clear();
}

int LoopbackBackend::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port was left at zero, so bind lets the system choose a free one and getsockname reads
    // back which. The socket never listens.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace mirel::test
