#pragma once
// The embedded database and sign-in services served over HTTP on loopback, in the hosted
// database's REST form: GET/PUT/PATCH/POST/DELETE on /db/<path>.json with auth=<token>, value
// streams as server-sent events (Accept: text/event-stream), and a small token protocol for the
// sign-in under /auth/v1/<operation>. State lives in <server dir>/clouddb/ and <server dir>/auth/,
// the folder locked as EmbeddedServices locks it, so the two never share one folder.
#include "platform/EmbeddedServices.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace platform {
class AuthServer;
class CloudDbServer;
class PushId;
} // namespace platform

namespace mirel::devserver {

class DatabaseService {
public:
    // Null with an error when the folder is in use or its data cannot be loaded.
    static std::unique_ptr<DatabaseService> Open(const std::string& serverDir,
                                                 platform::EmbeddedOptions options, std::string& error);
    ~DatabaseService();

    void AddRoutes(httplib::Server& http);
    // Ends the open streams (before the HTTP server stops: they hold its threads).
    void Stop();
    // How often an idle stream says it is still there.
    void SetKeepAlive(std::chrono::milliseconds every) { _keepAlive = every; }
    std::size_t OpenStreams() const;
    // How long a write waits for the one it names as its predecessor before it is answered 409.
    void SetOrderWait(std::chrono::milliseconds wait) { _orderWait = wait; }
    // The database's credential for a new anonymous user (tests and tools): a short-lived access
    // token, as the sign-in hands out.
    std::string NewAnonymousToken(std::string* uid = nullptr);
    // How long an access token is good for (an hour unless told), on the service's clock.
    void SetAccessTokenLifetime(std::chrono::milliseconds lifetime);
    int AccessTokensIssued() const;
    // The tree of record at path, read form (null when missing or invalid).
    nlohmann::json ServerGet(const std::string& path) const;
    // The next database request fails with this message (HTTP 400), as a server refusing it would.
    void FailNextOperation(std::string error);
    // Tests of the database's own rules switch the access rules off: every signed-in user then
    // reads and writes everywhere. On unless told.
    void SetRulesEnabled(bool enabled);

private:
    DatabaseService() = default;
    struct Stream;
    struct Request;
    int Authorize(const std::string& token, std::string& uid);
    void Serve(const std::string& method, const Request& req, int& status, std::string& body);
    void OpenStream(const Request& req, void* response);
    void Notify(const std::vector<std::pair<int, std::string>>& touched);
    void CheckStreams();
    void ServeAuth(const std::string& op, const std::string& token, const std::string& body, int& status,
                   std::string& reply);

    platform::EmbeddedOptions _options;
    int _lockFd = -1;
    std::unique_ptr<platform::CloudDbServer> _db;
    std::unique_ptr<platform::AuthServer> _auth;
    std::unique_ptr<platform::PushId> _pushIds;
    mutable std::mutex _mutex; // the database and the streams
    mutable std::mutex _authMutex;    // the sign-in records (taken before _mutex when both are)
    std::condition_variable _changed; // streams: events to send
    // Writes waiting for the one before them, by (queue, the number they wait for).
    std::map<std::pair<std::string, uint64_t>, std::condition_variable*> _waiting;
    std::map<int, std::shared_ptr<Stream>> _streams;
    int _nextStream = 1;
    bool _stopping = false;
    bool _rules = true;
    std::map<std::string, uint64_t> _answered; // a device queue's last write answered (applied or refused)
    std::optional<std::string> _failNext;
    std::chrono::milliseconds _keepAlive{15000};
    std::chrono::milliseconds _orderWait{1000};
    // Access tokens by their SHA-256: the user, the session they stand for, when they end. With
    // _authMutex held.
    struct Access {
        std::string uid, session;
        int64_t expiresMs = 0;
    };
    std::map<std::string, Access> _access;
    int64_t _accessLifetimeMs = 3600000;
    int _accessIssued = 0;
    std::string NewAccessToken(const std::string& session, const std::string& uid);
};

} // namespace mirel::devserver
