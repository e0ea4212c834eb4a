#include "devserver/DevServer.h"

#include "devserver/Backend.h"
#include "devserver/DatabaseService.h"
#include "devserver/FileStore.h"

#include <arpa/inet.h>
#include <date/date.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirel::devserver {

namespace {

// With the charset named the library does not compress replies: compressing a few hundred bytes
// costs the server, and the client's frame loop, more than sending them.
const char* kJson = "application/json; charset=utf-8";

// A few real postal codes, enough to fill address forms during development.
const std::map<std::string, nlohmann::json>& Addresses() {
    static const std::map<std::string, nlohmann::json> table = {
        {"01001000",
         {{"cep", "01001-000"},
          {"logradouro", "Praça da Sé"},
          {"complemento", "lado ímpar"},
          {"bairro", "Sé"},
          {"localidade", "São Paulo"},
          {"uf", "SP"},
          {"ibge", "3550308"},
          {"gia", "1004"},
          {"ddd", "11"},
          {"siafi", "7107"}}},
        {"20040002",
         {{"cep", "20040-002"},
          {"logradouro", "Rua da Assembleia"},
          {"complemento", ""},
          {"bairro", "Centro"},
          {"localidade", "Rio de Janeiro"},
          {"uf", "RJ"},
          {"ibge", "3304557"},
          {"gia", ""},
          {"ddd", "21"},
          {"siafi", "6001"}}},
    };
    return table;
}

} // namespace

DevServer::DevServer(DevServerOptions options) : _options(std::move(options)) {
    BackendOptions backend;
    if (!_options.serverDir.empty()) {
        backend.folder = _options.serverDir + "/backend";
        backend.outboxDir = _options.serverDir + "/outbox";
    }
    backend.clock = _options.clock;
    _backend = std::make_unique<Backend>(std::move(backend));
    _files = std::make_unique<FileStore>(_options.serverDir.empty() ? "" : _options.serverDir + "/files");
}

DevServer::~DevServer() {
    Stop();
}

std::string DevServer::Redacted(const std::string& target) {
    // Session tokens travel in the query (auth=...): never in a log.
    std::string out = target;
    std::size_t q = out.find('?');
    if (q == std::string::npos) return out;
    for (std::size_t pos = q; pos < out.size();) {
        std::size_t start = pos + 1;
        if (out.compare(start, 5, "auth=") == 0) {
            std::size_t end = out.find('&', start);
            std::size_t from = start + 5;
            out.replace(from, (end == std::string::npos ? out.size() : end) - from, "REDACTED");
        }
        pos = out.find('&', start);
        if (pos == std::string::npos) break;
    }
    return out;
}

bool DevServer::IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string DevServer::DaytimeLine(std::chrono::system_clock::time_point utc) {
    auto day = std::chrono::floor<date::days>(utc);
    auto ymd = date::year_month_day(day);
    date::hh_mm_ss<std::chrono::seconds> tod(std::chrono::floor<std::chrono::seconds>(utc - day));
    // Modified Julian Day: days since 1858-11-17.
    long mjd = (day - date::sys_days(date::year(1858) / 11 / 17)).count();
    return fmt::format("\n{:05} {:02}-{:02}-{:02} {:02}:{:02}:{:02} 00 0 0 0.0 UTC(NIST) * \n", mjd,
                       static_cast<int>(ymd.year()) % 100, static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()), tod.hours().count(), tod.minutes().count(),
                       tod.seconds().count());
}

const std::string& DevServer::SamplePng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f, 0xa8, 0x7d,
        0x63, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
        0x1f, 0x0c, 0x19, 0xfe, 0x83, 0x01, 0x03, 0xba, 0x00, 0x00, 0x34, 0xfb, 0x13, 0xed, 0x4a, 0x68,
        0x05, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    static const std::string png(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    return png;
}

std::string DevServer::BaseUrl() const {
    std::string host =
        _options.host.find(':') != std::string::npos ? "[" + _options.host + "]" : _options.host;
    return fmt::format("http://{}:{}", host, _httpPort);
}

void DevServer::SetReply(const std::string& path, CannedReply reply) {
    std::lock_guard lock(_mutex);
    _replies[path] = std::move(reply);
}

void DevServer::ClearReplies() {
    std::lock_guard lock(_mutex);
    _replies.clear();
}

std::vector<std::string> DevServer::RequestLog() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::map<std::string, std::string> DevServer::LastQuery() const {
    std::lock_guard lock(_mutex);
    return _lastQuery;
}

size_t DevServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

void DevServer::Record(const std::string& line, std::map<std::string, std::string> query) {
    {
        std::lock_guard lock(_mutex);
        // A database client sends thousands a second: the log keeps the latest ones.
        if (_requests.size() >= 200000) _requests.erase(_requests.begin(), _requests.begin() + 100000);
        _requests.push_back(line);
        _lastQuery = std::move(query);
    }
    if (_options.log) _options.log(line);
}

void DevServer::Start() {
    if (_running) return;
    if (!IsLoopback(_options.host))
        throw std::invalid_argument("devserver binds loopback addresses only, not '" + _options.host + "'");
    std::string bindHost = _options.host == "localhost" ? "127.0.0.1" : _options.host;
    _stopping = false;

    _http = std::make_unique<httplib::Server>();
    auto& http = *_http;
    // A port is never shared: without SO_REUSEPORT a second server on it fails to bind instead of
    // silently taking half of the connections.
    auto listening = std::make_shared<int>(-1);
    http.set_socket_options([listening](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        *listening = sock;
    });
    // Headers and body leave at once rather than waiting on the peer's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        nlohmann::json body = {{"success", false},
                               {"error", fmt::format("HTTP {} for {} {}", res.status, req.method, req.path)}};
        res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
    });
    // One request per connection unless asked: see DevServerOptions::keepAlive. A kept connection
    // holds one of the library's threads while it idles, so there are enough for a client's
    // connection cache, and an idle one is let go after a second.
    if (_options.database && !_database) {
        std::string error;
        auto options = _options.databaseOptions;
        // Server values use the server's clock: --now's when given, else the system's.
        if (!options.serverClock) {
            auto clock = _options.clock;
            options.serverClock = [clock] {
                auto now = clock ? clock() : std::chrono::system_clock::now();
                return int64_t(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
            };
        }
        _database = DatabaseService::Open(_options.serverDir, options, error);
        if (!_database) throw std::runtime_error("cannot open the database service: " + error);
    }
    if (!_options.keepAlive && !_options.database) {
        http.set_keep_alive_max_count(1);
    } else {
        // Streams hold a thread each, and a client sends up to 16 writes at once.
        http.new_task_queue = [] { return new httplib::ThreadPool(128); };
        http.set_keep_alive_timeout(_options.database ? 5 : 1);
        // A database client sends all its writes on its few connections.
        http.set_keep_alive_max_count(_options.database ? 1000000 : 1000);
    }
    // Recorded on arrival, so the log keeps the order in which requests came in.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::map<std::string, std::string> query(req.params.begin(), req.params.end());
        if (auto it = query.find("auth"); it != query.end()) it->second = "REDACTED";
        std::string target = Redacted(req.target);
        Record(req.method + " " + target, std::move(query));
        bool database = _database && (req.path.rfind("/db/", 0) == 0 || req.path.rfind("/auth/", 0) == 0);
        if (!database && (!Backend::Serves(req.path) || req.method != "GET")) _backend->Note(target);
        return httplib::Server::HandlerResponse::Unhandled;
    });

    http.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", kJson);
    });
    // Public IP: the caller's address as plain text.
    http.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.remote_addr, "text/plain");
    });
    // Geo-IP: "/geoip/{ip}/json/" or "/geoip/json/".
    http.Get(R"(/geoip(?:/([^/]+))?/json/?)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string ip =
            req.matches.size() > 1 && req.matches[1].matched ? req.matches[1].str() : req.remote_addr;
        nlohmann::json body = {{"ip", ip}, {"country_code", _options.countryCode}};
        res.set_content(body.dump(), kJson);
    });
    // Postal codes, answered as the public lookup service does.
    http.Get(R"(/ws/([^/]*)/json/?)", [](const httplib::Request& req, httplib::Response& res) {
        std::string cep;
        for (char c : req.matches[1].str())
            if (c != '-') cep.push_back(c);
        bool valid = cep.size() == 8 && cep.find_first_not_of("0123456789") == std::string::npos;
        if (!valid) {
            res.status = 400;
            res.set_content(R"({"erro":true})", kJson);
            return;
        }
        auto it = Addresses().find(cep);
        res.set_content(it == Addresses().end() ? R"({"erro":true})" : it->second.dump(), kJson);
    });
    http.Get("/test/picture.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(SamplePng(), "image/png");
    });
    // Answers only when the server stops: transfers against it time out.
    http.Get("/test/hang", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [this] { return _stopping; });
        res.status = 503;
    });
    // The query back as JSON, so callers can see exactly which values arrived.
    http.Get("/test/echo", [](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json body = nlohmann::json::object();
        for (auto& [k, v] : req.params)
            body[k] = v;
        res.set_content(body.dump(), kJson);
    });
    FileStore::AddRoutes(http, *_files);
    if (_database) {
        http.set_payload_max_length(std::size_t(64) << 20); // strings are at most 10 MB each
        _database->AddRoutes(http);
    }
    // Everything else: a canned reply, the backend, or 404.
    http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(_mutex);
            if (auto it = _replies.find(req.path); it != _replies.end()) {
                if (Backend::Serves(req.path)) _backend->Note(req.target);
                res.status = it->second.status;
                res.set_content(it->second.body, it->second.contentType);
                return;
            }
        }
        if (!Backend::Serves(req.path)) {
            res.status = 404;
            res.set_content(R"({"success":false,"error":"not found"})", kJson);
            return;
        }
        auto reply = _backend->Handle(req.target, BaseUrl());
        if (reply.hold) {
            // A staged time-out: nothing comes back until the server stops or the client has long gone.
            std::unique_lock lock(_mutex);
            _released.wait_for(lock, std::chrono::seconds(120), [this] { return _stopping; });
            res.status = 504;
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
    });

    if (_options.httpPort == 0) {
        _httpPort = http.bind_to_any_port(bindHost);
    } else {
        _httpPort = http.bind_to_port(bindHost, _options.httpPort) ? _options.httpPort : -1;
    }
    // The library listens with a backlog of 5: a burst of connections (a client sending a dozen
    // requests at once) would lose SYNs and wait a second for the retry. Listening again raises it.
    if (_httpPort > 0 && *listening >= 0) ::listen(*listening, SOMAXCONN);
    if (_httpPort <= 0)
        throw std::runtime_error(fmt::format("cannot listen on {} port {}: it is in use or not allowed",
                                             bindHost, _options.httpPort));
    _httpEnded = false;
    _httpThread = std::thread([this, &http] {
        http.listen_after_bind();
        _httpEnded = true;
    });

    if (_options.daytimePort >= 0) {
        bool v6 = bindHost.find(':') != std::string::npos;
        _daytimeFd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(_daytimeFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_storage addr{};
        socklen_t len = 0;
        if (v6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(static_cast<uint16_t>(_options.daytimePort));
            inet_pton(AF_INET6, bindHost.c_str(), &a->sin6_addr);
            len = sizeof(*a);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&addr);
            a->sin_family = AF_INET;
            a->sin_port = htons(static_cast<uint16_t>(_options.daytimePort));
            inet_pton(AF_INET, bindHost.c_str(), &a->sin_addr);
            len = sizeof(*a);
        }
        if (::bind(_daytimeFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(_daytimeFd, 16) != 0) {
            ::close(_daytimeFd);
            _daytimeFd = -1;
            _running = true;
            Stop();
            throw std::runtime_error(
                fmt::format("cannot listen on {} port {} (daytime): it is in use or not allowed", bindHost,
                            _options.daytimePort));
        }
        ::getsockname(_daytimeFd, reinterpret_cast<sockaddr*>(&addr), &len);
        _daytimePort = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        if (::pipe2(_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("devserver: pipe failed");
        _daytimeThread = std::thread([this] { DaytimeLoop(); });
    }
    // stop() only reaches a loop that has begun, so wait for it before anyone can call Stop().
    while (!_http->is_running() && !_httpEnded)
        std::this_thread::yield();
    _running = true;
}

void DevServer::DaytimeLoop() {
    for (;;) {
        pollfd fds[2] = {{_daytimeFd, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        sockaddr_storage peer{};
        socklen_t len = sizeof(peer);
        int client = ::accept4(_daytimeFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (client < 0) continue;
        char who[INET6_ADDRSTRLEN] = "?";
        if (peer.ss_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, who, sizeof(who));
        else if (peer.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, who, sizeof(who));
        // Recorded before answering, so a client that has its reply always finds it in the log.
        Record(std::string("DAYTIME ") + who, {});
        auto now = _options.clock ? _options.clock() : std::chrono::system_clock::now();
        std::string line = DaytimeLine(now);
        ::send(client, line.data(), line.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

void DevServer::Stop() {
    if (!_running) return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _released.notify_all();
    if (_database) _database->Stop(); // its streams hold server threads
    if (_http) _http->stop();
    if (_httpThread.joinable()) _httpThread.join();
    if (_stopPipe[1] >= 0) {
        char b = 1;
        [[maybe_unused]] auto n = ::write(_stopPipe[1], &b, 1);
    }
    if (_daytimeThread.joinable()) _daytimeThread.join();
    for (int* fd : {&_daytimeFd, &_stopPipe[0], &_stopPipe[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    _http.reset();
    _running = false;
}

} // namespace mirel::devserver
