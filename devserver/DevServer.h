#pragma once
// The loopback development server: the stand-in for the maker's backend (devserver/Backend, state
// in SQLite) and for the public services the client calls (daytime clock on TCP, public IP, geo-IP,
// postal codes). It binds loopback addresses only and logs every request. The client starts it in
// its own process on free ports; tests do the same; `mirel-devserver` runs it alone.
#include "platform/EmbeddedServices.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace mirel::devserver {

struct DevServerOptions {
    std::string host = "127.0.0.1";
    int httpPort = 0;               // 0 = any free port
    int daytimePort = 0;            // 0 = any free port, -1 = no daytime service
    std::string countryCode = "BR"; // what the geo-IP service answers
    // The backend keeps its state in `serverDir`/backend/ (mails in `serverDir`/outbox/); empty
    // keeps it in memory.
    std::string serverDir;
    // Keep connections open between requests, as real servers do (off by default: a kept-alive
    // connection answers its second request tens of milliseconds late here).
    bool keepAlive = false;
    // Also serve the cloud database and sign-in over HTTP (/db/, /auth/v1/), state in
    // `serverDir` (clouddb/, auth/). Off in the client's own process, which runs them embedded.
    bool database = false;
    platform::EmbeddedOptions databaseOptions;
    // Called for every request, from the server's threads.
    std::function<void(const std::string&)> log;
    // The wall clock of the daytime service and the backend (UTC); the system clock unless set.
    std::function<std::chrono::system_clock::time_point()> clock;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
};

class Backend;
class DatabaseService;
class FileStore;

class DevServer {
public:
    explicit DevServer(DevServerOptions options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving; throws std::invalid_argument for a host that is not loopback and
    // std::runtime_error when a port cannot be bound.
    void Start();
    void Stop();

    int httpPort() const { return _httpPort; }
    int daytimePort() const { return _daytimePort; }
    std::string BaseUrl() const;

    Backend& backend() { return *_backend; }
    // The files route (the cloud file storage's downloads), state in `serverDir`/files/.
    FileStore& files() { return *_files; }
    // The database and sign-in services (null unless DevServerOptions::database).
    DatabaseService* database() { return _database.get(); }
    // A request target with its credentials blanked, as it is logged.
    static std::string Redacted(const std::string& target);

    // A fixed answer for GET `path`, ahead of the backend, until replaced.
    void SetReply(const std::string& path, CannedReply reply);
    void ClearReplies();

    // What the server saw, in order: "GET /path?query", and the decoded query of the last request.
    std::vector<std::string> RequestLog() const;
    std::map<std::string, std::string> LastQuery() const;
    size_t RequestCount() const;

    static bool IsLoopback(const std::string& host);
    // "\nMJD yy-MM-dd HH:mm:ss 00 0 0 0.0 UTC(NIST) * \n", the line public daytime servers send.
    static std::string DaytimeLine(std::chrono::system_clock::time_point utc);
    // A small valid PNG (4 x 2 pixels) served at /test/picture.png.
    static const std::string& SamplePng();

private:
    void Record(const std::string& line, std::map<std::string, std::string> query);
    void DaytimeLoop();

    DevServerOptions _options;
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<FileStore> _files;
    std::unique_ptr<DatabaseService> _database;
    std::unique_ptr<httplib::Server> _http;
    std::thread _httpThread;
    std::thread _daytimeThread;
    int _daytimeFd = -1;
    int _stopPipe[2] = {-1, -1};
    int _httpPort = 0;
    int _daytimePort = 0;
    bool _running = false;
    std::atomic<bool> _httpEnded{false};

    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _stopping = false;
    std::map<std::string, CannedReply> _replies;
    std::vector<std::string> _requests;
    std::map<std::string, std::string> _lastQuery;
};

} // namespace mirel::devserver
