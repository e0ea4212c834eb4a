#pragma once
// The stand-in for the maker's backend: answers every backend operation the client calls with its
// reply record, keeping registrations, points accounts, invitations, cash-out requests, catalogues
// and the check-in and watch-and-earn series in SQLite, so state survives restarts and two clients
// can share it. Its rules (series days, amounts, minimums) are listed in devserver/README.md.
//
// Thread-safe: the HTTP server calls Handle from its worker threads; the console and tests read
// and change the state from theirs.
#include "devserver/BackendQuery.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::devserver {

class Sqlite;

struct BackendOptions {
    // The database lives in `folder`/backend.sqlite; empty keeps it in memory.
    std::string folder;
    // Registration confirmation mails are written here; empty writes none.
    std::string outboxDir;
    // The wall clock the backend is given (UTC); the system clock unless set. Days begin at
    // midnight in America/Sao_Paulo.
    std::function<std::chrono::system_clock::time_point()> clock;
};

struct BackendReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    bool hold = false; // answer nothing until the server stops (a staged time-out)
};

struct ReceivedRequest {
    uint64_t sequence = 0; // 1 for the first request this backend received
    Query query;
};

enum class FailMode { Status, Timeout, Reply };

class Backend {
public:
    explicit Backend(BackendOptions options = {});
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The paths it answers: "/api/..." and the registration page "/register".
    static bool Serves(std::string_view path);
    // Answers one GET of `target` ("path?query" as received); `baseUrl` is this server's own
    // address, for the catalogue's pictures and links. Never throws.
    BackendReply Handle(std::string_view target, const std::string& baseUrl);

    // Adds a request the server answered itself (the public services) to the log of received ones.
    void Note(std::string_view target);
    // What it received, in order (only those to `path` when given).
    std::vector<ReceivedRequest> Requests(std::string_view path = {}) const;
    // The next request to `path` fails: an HTTP status, no answer at all, or `reply` (JSON) as body.
    void FailNext(const std::string& path, FailMode mode, int status = 500, std::string reply = {});

    // State by key ("points/DEVICE", "checkin/PLAYER/day", "offerwall/1", ...; see the README).
    // Throw BadRequest for an unknown key or a value that does not fit it.
    std::string Get(const std::string& key);
    void Set(const std::string& key, const std::string& value);

    std::chrono::system_clock::time_point Now() const;

private:
    struct Failure {
        FailMode mode;
        int status;
        std::string reply;
    };
    BackendReply Answer(const Query& query, const std::string& baseUrl);

    BackendOptions _options;
    mutable std::mutex _mutex;
    std::unique_ptr<Sqlite> _db;
    std::deque<ReceivedRequest> _received;
    uint64_t _sequence = 0;
    std::map<std::string, Failure, std::less<>> _failures;
};

} // namespace mirel::devserver
