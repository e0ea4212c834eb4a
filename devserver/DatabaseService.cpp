/*
 * Answers database and sign-in requests arriving over HTTP, and pushes changes to open event
 * streams. A client first gets an access token through ServeAuth, then presents it on database
 * requests, where Authorize turns it into a user id that the access rules are checked against.
 * Serve handles reads and writes under _mutex; a write is validated, applied, flushed, and only
 * then passed to Notify, which queues events that the stream callbacks set up in OpenStream send
 * out. Sign-in state and access tokens sit under _authMutex, which is taken first wherever both
 * locks are held. Open must succeed before anything else is called, and Stop has to run before the
 * HTTP server can finish its streaming threads.
 */
#include "devserver/DatabaseService.h"

#include "devserver/DatabaseRules.h"
#include "engine/Log.h"
#include "platform/PrivateFolder.h"
#include "platform/auth/AuthServer.h"
#include "platform/auth/PasswordHash.h"
#include "platform/clouddb/CloudDbServer.h"
#include "platform/clouddb/PushId.h"

#include <deque>
#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <sys/file.h>
#include <unistd.h>

namespace mirel::devserver {
using nlohmann::json;
using platform::DbPath;
using platform::DbTree;
using platform::DbWriteEntry;

namespace {
const char* kJson = "application/json; charset=utf-8";

// Messages can carry bytes taken from the request, and a strict dump throws on invalid UTF-8, so
// bad bytes are replaced instead. The same holds for the sign-in reply in ServeAuth.
std::string ErrorBody(const std::string& message) {
    return json{{"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

json UserJson(const platform::AuthUser& u) {
    return {{"userId", u.userId},     {"displayName", u.displayName}, {"email", u.email},
            {"photoUrl", u.photoUrl}, {"isAnonymous", u.isAnonymous}, {"isEmailVerified", u.isEmailVerified}};
}
} // namespace

// One open event stream. It is shared by the _streams map and the two callbacks OpenStream gives
// to the HTTP server, so it outlives its removal from the map. After OpenStream has registered it,
// events and closed are touched only with _mutex held.
struct DatabaseService::Stream {
    int id = 0;
    DbPath path;
    std::string token;
    std::deque<std::string> events;
    bool closed = false;
};

// One database request as taken from the URL and body. Zero in number or after means none was
// given: such a write is applied without a check for repeats, or without waiting for another.
struct DatabaseService::Request {
    std::string path; // the database path, as sent (before validation)
    std::string token;
    std::string client; // the device's write queue, with `number` its write's place in it
    uint64_t number = 0;
    uint64_t after = 0; // a write sent while that one of the same queue was unanswered: applied after it
    bool badClient = false;
    std::string body;
};

// On each early return the half-built service is destroyed, and its destructor closes the lock
// file again. The destructor therefore has to cope with a null _db or _auth.
std::unique_ptr<DatabaseService>
DatabaseService::Open(const std::string& serverDir, platform::EmbeddedOptions options, std::string& error) {
    std::unique_ptr<DatabaseService> s(new DatabaseService());
    std::string why;
    if (!platform::PrivateFolder::Make(serverDir, &why)) {
        error = "Cannot create the server folder " + serverDir + ": " + why;
        return nullptr;
    }
    std::string lockPath = serverDir + "/LOCK";
    s->_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a taken folder fail at once instead of blocking. flock belongs to the open
    // file, not the process, so a second Open in the same process is refused too. The lock lasts
    // until _lockFd is closed, so the descriptor must stay open as long as the data is in use.
    if (s->_lockFd < 0 || ::flock(s->_lockFd, LOCK_EX | LOCK_NB) != 0) {
        error = "The server folder " + serverDir + " is in use by another process (or already open).";
        return nullptr;
    }
    // Requests already run on the server's own threads: a hash there holds no frame.
    options.hashing = platform::PasswordHashing::Inline;
    s->_options = options;
    s->_db = platform::CloudDbServer::Open(serverDir + "/clouddb", options, error);
    if (!s->_db) return nullptr;
    s->_auth = platform::AuthServer::Open(serverDir, options, error);
    if (!s->_auth) return nullptr;
    s->_pushIds = std::make_unique<platform::PushId>();
    return s;
}

// Streams and waiting writes are released first, then both locks are taken in the usual order. The
// folder lock goes last, after the database and sign-in stores are closed, so that another process
// can't open the folder while they still write to it.
DatabaseService::~DatabaseService() {
    Stop();
    std::lock_guard auth(_authMutex);
    std::lock_guard lock(_mutex);
    if (_db) {
        std::string error;
        if (!_db->Snapshot(&error)) engine::Log::Error("Database snapshot at close failed: " + error);
    }
    if (_auth) _auth->Flush();
    _db.reset();
    _auth.reset();
    if (_lockFd >= 0) ::close(_lockFd);
}

void DatabaseService::Stop() {
    {
        // The flag is set under the mutex because the waiters test it under the same mutex; set
        // outside, it could change between a waiter's test and its sleep, and the wake-up would be
        // lost.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    std::lock_guard lock(_mutex);
    // Ordered writes sleep on their own condition variables, which _changed does not reach. Once
    // woken they see _stopping and go ahead without their predecessor.
    for (auto& [key, cv] : _waiting)
        cv->notify_all();
}

std::size_t DatabaseService::OpenStreams() const {
    std::lock_guard lock(_mutex);
    return _streams.size();
}

std::string DatabaseService::NewAnonymousToken(std::string* uid) {
    std::lock_guard lock(_authMutex);
    std::string token;
    // The callback writes to locals of this method and runs with _authMutex already held, which
    // NewAccessToken relies on. If the reply carries no user, the returned token is empty and uid
    // is left as it was.
    _auth->SignInAnonymously("", [&](platform::AuthReply r) {
        if (r.user) token = NewAccessToken(r.token, r.user->userId);
        if (uid && r.user) *uid = r.user->userId;
    });
    _auth->Flush();
    return token;
}

void DatabaseService::SetAccessTokenLifetime(std::chrono::milliseconds lifetime) {
    std::lock_guard lock(_authMutex);
    // Each token stores its own end time, so a new lifetime applies only to tokens issued from now
    // on.
    _accessLifetimeMs = lifetime.count();
}

int DatabaseService::AccessTokensIssued() const {
    std::lock_guard lock(_authMutex);
    return _accessIssued;
}

// Call with _authMutex held. Only the SHA-256 of the token is kept, so the returned text cannot be
// had again later. With the default lifetime, a token issued at 1,000,000 ms ends at 4,600,000,
// and Authorize refuses it from exactly that moment, since it compares with <=.
std::string DatabaseService::NewAccessToken(const std::string& session, const std::string& uid) {
    int64_t now = _db->NowMs();
    // Ended ones go as new ones come.
    for (auto it = _access.begin(); it != _access.end();)
        it = it->second.expiresMs <= now ? _access.erase(it) : std::next(it);
    std::string token = platform::PasswordHash::RandomToken(32);
    _access[platform::PasswordHash::Sha256Hex(token)] = {uid, session, now + _accessLifetimeMs};
    ++_accessIssued;
    return token;
}

nlohmann::json DatabaseService::ServerGet(const std::string& path) const {
    DbPath p;
    std::lock_guard lock(_mutex);
    return DbPath::Parse(path, p) ? _db->Tree().Read(p) : json();
}

void DatabaseService::FailNextOperation(std::string error) {
    std::lock_guard lock(_mutex);
    _failNext = std::move(error);
}

void DatabaseService::SetRulesEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _rules = enabled;
}

// Returns an HTTP status, 200 or 401, and sets uid only on 200. _authMutex is released on return,
// so callers can then take _mutex without breaking the lock order.
int DatabaseService::Authorize(const std::string& token, std::string& uid) {
    if (token.empty()) return 401;
    std::lock_guard lock(_authMutex);
    // Only access tokens open the database: short-lived, and only while their session lasts.
    auto it = _access.find(platform::PasswordHash::Sha256Hex(token));
    // The session is checked on each request, not just the expiry, so signing out or ending a
    // session stops its access tokens at once.
    if (it == _access.end() || it->second.expiresMs <= _db->NowMs() ||
        _auth->SessionUid(it->second.session).empty())
        return 401;
    uid = it->second.uid;
    return 200;
}

void DatabaseService::Notify(const std::vector<std::pair<int, std::string>>& touched) {
    // With _mutex held.
    for (auto& [id, pathText] : touched) {
        // A stream may have been closed and erased already; its events are then dropped.
        auto it = _streams.find(id);
        if (it == _streams.end()) continue;
        DbPath path;
        DbPath::Parse(pathText, path);
        json data = _db->Tree().Read(path);
        // The event carries the whole value at the touched path under "/", not just the part that
        // changed, so the client replaces what it holds. The blank line ends a server-sent event
        // and must stay.
        it->second->events.push_back("event: put\ndata: " + json{{"path", "/"}, {"data", data}}.dump() +
                                     "\n\n");
    }
    if (!touched.empty()) _changed.notify_all();
}

// Runs one GET, PUT, PATCH, POST or DELETE and fills status and body on every way out. The order
// matters: credential, path, place in the queue, rules, apply, flush, and then the notice to the
// streams.
void DatabaseService::Serve(const std::string& method, const Request& req, int& status, std::string& body) {
    std::string uid;
    status = Authorize(req.token, uid);
    if (status != 200) {
        body = ErrorBody(req.token.empty() ? "Unauthorized request." : "Invalid or expired credential.");
        return;
    }
    DbPath path;
    std::string error;
    if (!DbPath::Parse(req.path, path, &error) || req.badClient) {
        status = 400;
        body = ErrorBody(req.badClient ? "Invalid client: up to 64 letters, digits, - or _." : error);
        return;
    }
    // Held to the end of the request, apart from the wait below, so the rules check, the write and
    // the notice all see the same tree.
    std::unique_lock lock(_mutex);
    // Writes sent together arrive on several connections: each waits for the one before it.
    std::string queue = req.client.empty() ? std::string() : uid + "/" + req.client;
    // Records the write as answered on whichever return is taken, refusals included, so that a
    // refused write does not hold up the ones behind it. It is declared after the lock and so
    // destroyed before it, which means _mutex is still held here. Setting number to 0 cancels the
    // record.
    struct Answered {
        DatabaseService* self;
        const std::string& queue;
        uint64_t number;
        ~Answered() {
            if (queue.empty() || !number) return;
            uint64_t& last = self->_answered[queue];
            if (number > last) last = number;
            // Wakes only the write that waits for this one.
            if (auto it = self->_waiting.find({queue, number}); it != self->_waiting.end())
                it->second->notify_one();
        }
    } answered{this, queue, method == "GET" ? 0 : req.number};
    if (!queue.empty() && req.after && method != "GET") {
        auto ready = [&] {
            // _answered lives in memory and also counts refused writes; the database's own number
            // covers writes it applied that _answered does not know of. With 6 answered, a write
            // with after=6 goes straight on, while one with after=7 waits.
            return std::max(_answered[queue], _db->LastApplied(queue)) >= req.after || _stopping;
        };
        std::condition_variable mine;
        auto key = std::make_pair(queue, req.after);
        bool waited = ready();
        // There is room for one waiter per queue and number; a second request waiting for the same
        // one is answered 409 without delay. The entry points at a local variable, so it must be
        // erased before this block ends.
        if (!waited && !_waiting.count(key)) {
            _waiting[key] = &mine;
            waited = mine.wait_for(lock, _orderWait, ready);
            _waiting.erase(key);
        }
        if (!waited) {
            // This write was not handled, so it must not count as answered: if 7 gives up waiting
            // for 6, a write 8 that names 7 still has to wait for it.
            answered.number = 0;
            status = 409;
            body = ErrorBody("An earlier write of this device has not arrived yet.");
            return;
        }
    }
    // Tested after the wait, so a forced failure takes its turn in the queue. It is used up by one
    // request.
    if (_failNext) {
        status = 400;
        body = ErrorBody(*_failNext);
        _failNext.reset();
        return;
    }
    auto stored = [this](const DbPath& p) { return _db->Get(p); };
    auto allowed = [&](const DbPath& p, DbAccess access, const json& v) {
        return !_rules || DbAllowed(uid, p, access, v, stored);
    };
    auto denied = [&] {
        status = 403;
        body = ErrorBody("Permission denied");
    };
    if (method == "GET") {
        if (!allowed(path, DbAccess::Read, nullptr)) return denied();
        const platform::DbNode* node = _db->Tree().Find(path);
        status = 200;
        // A missing node reads as null with status 200, not as an error.
        body = node ? DbTree::ReadText(*node) : "null";
        return;
    }
    json value;
    if (method != "DELETE") {
        // Parsing without exceptions yields a discarded value on bad input. A body of null is
        // valid, and a PUT of it builds the same entry as a DELETE.
        value = json::parse(req.body, nullptr, false);
        if (value.is_discarded()) {
            status = 400;
            body = ErrorBody("Invalid data; couldn't parse JSON object.");
            return;
        }
    }
    std::vector<DbWriteEntry> entries;
    std::string pushed;
    if (method == "PATCH") {
        if (!value.is_object()) {
            status = 400;
            body = ErrorBody("Invalid data; a multi-path update takes an object.");
            return;
        }
        // Keys may be paths of several levels: an update at players/u1 with the key stats/coins
        // becomes a write to players/u1/stats/coins. An empty key is refused because it would name
        // the base itself.
        for (auto& [rel, v] : value.items()) {
            DbPath relPath;
            if (!DbPath::Parse(rel, relPath, &error) || relPath.IsRoot()) {
                status = 400;
                body = ErrorBody(error.empty() ? "Invalid update: empty path." : error);
                return;
            }
            DbPath full = path;
            for (auto& k : relPath.Segments())
                full = full.Child(k);
            // The base and the key were parsed separately, so their joined depth has to be
            // measured here.
            if (full.Depth() > DbPath::kMaxDepth) {
                status = 400;
                body = ErrorBody("Invalid path: 32 or more levels deep.");
                return;
            }
            entries.push_back({full, v});
        }
    } else {
        if (method == "POST") {
            // The new key joins the path before the rules are checked, so permission is asked for
            // the child that is written, not for its parent.
            pushed = _pushIds->Next(_db->NowMs());
            path = path.Child(pushed);
        }
        entries.push_back({path, value});
    }
    // All entries are normalized and checked before the first is applied, so one bad or forbidden
    // entry refuses the whole update. The rules judge the normalized value, which is also the one
    // that gets stored.
    for (auto& e : entries) {
        json normalized;
        error = DbTree::Normalize(e.value, e.path.Depth(), true, normalized);
        if (!error.empty()) {
            status = 400;
            body = ErrorBody(error);
            return;
        }
        if (!allowed(e.path, DbAccess::Write, normalized)) return denied();
        e.value = std::move(normalized);
    }
    // Only a PATCH with an empty object gets here without entries.
    if (entries.empty()) {
        status = 200;
        body = "{}";
        return;
    }
    // A device's write is applied once however often it is sent; the number is the user's own.
    platform::WriteOrigin origin{req.client.empty() ? std::string() : uid + "/" + req.client, req.number};
    std::vector<DbWriteEntry> resolved;
    std::vector<std::pair<int, DbPath>> touched;
    // Without a number there is nothing to recognise a repeat by, so no origin is passed and each
    // sending is applied.
    if (!_db->Apply(std::move(entries), &resolved, &error, &touched, req.number ? &origin : nullptr)) {
        status = 400;
        body = ErrorBody(error);
        return;
    }
    // Nobody is told before the write is durable; the device sends it again meanwhile.
    if (!_db->Flush(&error)) {
        answered.number = 0; // sent again; the ones after it wait
        status = 503;
        body = ErrorBody("The write is not durable yet: " + error);
        return;
    }
    std::vector<std::pair<int, std::string>> streams;
    for (auto& [id, p] : touched)
        streams.emplace_back(id, p.ToString());
    Notify(streams);
    status = 200;
    if (method == "POST") {
        body = json{{"name", pushed}}.dump();
    } else if (method == "PATCH") {
        json out = json::object();
        std::size_t base = path.Depth();
        // Answers with paths relative to the request, as they were sent: with a base of depth 2,
        // players/u1/stats/coins comes back as stats/coins.
        for (auto& e : resolved) {
            std::string rel;
            for (std::size_t i = base; i < e.path.Depth(); ++i)
                rel += (rel.empty() ? "" : "/") + e.path.Segments()[i];
            out[rel] = e.value;
        }
        body = out.dump();
    } else {
        body = resolved.empty() ? "null" : resolved.front().value.dump();
    }
}

void DatabaseService::CheckStreams() {
    // With _authMutex held: a stream whose session has ended is told so and closed.
    std::lock_guard lock(_mutex);
    bool any = false;
    for (auto& [id, s] : _streams) {
        // A token is also missing once it has expired and NewAccessToken has swept it out, and its
        // stream then ends just as if the session were over. The closed test keeps a stream from
        // being told twice.
        auto access = _access.find(platform::PasswordHash::Sha256Hex(s->token));
        if (!s->closed && (access == _access.end() || _auth->SessionUid(access->second.session).empty())) {
            s->events.push_back("event: auth_revoked\ndata: \"credential is no longer valid\"\n\n");
            s->closed = true;
            any = true;
        }
    }
    if (any) _changed.notify_all();
}

// The response must point to an httplib::Response. Refusals are sent as ordinary JSON replies; the
// event stream starts only after the token, path and rules have passed.
void DatabaseService::OpenStream(const Request& req, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    std::string uid;
    int status = Authorize(req.token, uid);
    DbPath path;
    std::string error;
    if (status == 200 && !DbPath::Parse(req.path, path, &error)) status = 400;
    if (status == 200) {
        std::lock_guard lock(_mutex);
        if (_failNext) {
            status = 403;
            _failNext.reset();
        } else if (_rules && !DbAllowed(uid, path, DbAccess::Read)) {
            status = 403;
        }
    }
    if (status != 200) {
        res.status = status;
        res.set_content(ErrorBody(status == 400   ? error
                                  : status == 401 ? "Unauthorized request."
                                                  : "Permission denied"),
                        kJson);
        return;
    }
    auto stream = std::make_shared<Stream>();
    stream->path = path;
    stream->token = req.token;
    {
        // Registering, subscribing and reading the first value happen under one lock. Otherwise a
        // write could fall between the read and the subscription, and the client would never hear
        // of it.
        std::lock_guard lock(_mutex);
        stream->id = _nextStream++;
        _streams[stream->id] = stream;
        _db->Subscribe(stream->id, path);
        stream->events.push_back(
            "event: put\ndata: " + json{{"path", "/"}, {"data", _db->Tree().Read(path)}}.dump() + "\n\n");
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](std::size_t, httplib::DataSink& sink) {
            // The HTTP server calls this again and again until it returns false or the sink is
            // done. Each call waits for events, for the end, or for _keepAlive to pass, and thus
            // holds one server thread for as long as the stream is open.
            std::string out;
            bool end = false;
            {
                std::unique_lock lock(_mutex);
                bool woke = _changed.wait_for(
                    lock, _keepAlive, [&] { return !stream->events.empty() || stream->closed || _stopping; });
                // On shutdown the queued events are dropped and the stream just ends.
                if (_stopping) {
                    end = true;
                } else if (!woke) {
                    out = "event: keep-alive\ndata: null\n\n";
                } else {
                    for (auto& e : stream->events)
                        out += e;
                    stream->events.clear();
                    // Read after the queue is drained under the same lock, so the auth_revoked
                    // event goes out before the stream ends.
                    end = stream->closed;
                }
            }
            // Written outside the lock, so a slow client does not hold up the database. A failed
            // write means the client has gone, and false ends the connection.
            if (!out.empty() && !sink.write(out.data(), out.size())) return false;
            if (end) {
                sink.done();
                return true;
            }
            return true;
        },
        [this, stream](bool) {
            // Runs when the response is over, whether it ended well or not, and undoes what
            // OpenStream registered. Both removals share one lock, so a write sees the stream
            // either whole or gone.
            std::lock_guard lock(_mutex);
            _streams.erase(stream->id);
            if (_db) _db->Unsubscribe(stream->id, stream->path);
        });
}

// Refusals by the sign-in itself come back with status 200 and a nonzero code in the body; other
// statuses mean the request was malformed, unknown or could not be saved.
void DatabaseService::ServeAuth(const std::string& op, const std::string& token, const std::string& body,
                                int& status, std::string& reply) {
    json in = body.empty() ? json::object() : json::parse(body, nullptr, false);
    // Covers unparsable text as well, since a discarded value is not an object. An empty body
    // counts as an empty object.
    if (!in.is_object()) {
        status = 400;
        reply = ErrorBody("Invalid request body.");
        return;
    }
    std::optional<platform::AuthReply> got;
    auto done = [&](platform::AuthReply r) { got = std::move(r); };
    std::lock_guard lock(_authMutex);
    platform::AuthServer& a = *_auth;
    if (op == "token") {
        // A new access token for the session.
        std::string uid = a.SessionUid(token);
        if (!uid.empty()) {
            got = platform::AuthReply{};
            got->accessToken = NewAccessToken(token, uid);
        } else {
            a.Reload(token, done); // says why not: no session, expired, disabled
        }
    } else if (!a.Dispatch(op, token, in, done)) {
        status = 404;
        reply = ErrorBody("Unknown operation.");
        return;
    }
    // An operation may answer later through done, so the server is polled until the answer is
    // there or no work is left. The callback refers to locals of this method.
    while (!got && a.Poll()) {
    }
    std::string error;
    // Sign-in records are saved before the reply, so a client never holds a session token that a
    // restart would forget.
    if (!a.Flush(&error)) {
        status = 503;
        reply = ErrorBody("Sign-in records not saved: " + error);
        return;
    }
    if (!got) got = platform::AuthReply{int(platform::AuthError::Failure), "No answer.", {}, {}, false};
    json out{{"code", got->code}, {"error", got->error}, {"signedOut", got->signedOut}};
    out["user"] = got->user ? UserJson(*got->user) : json();
    if (!got->token.empty()) out["token"] = got->token;
    // Every sign-in comes with its first access token.
    if (got->code == 0 && got->accessToken.empty() && !got->token.empty() && got->user)
        got->accessToken = NewAccessToken(got->token, got->user->userId);
    if (!got->accessToken.empty()) {
        out["accessToken"] = got->accessToken;
        out["expiresIn"] = _accessLifetimeMs;
    }
    status = 200;
    reply = out.dump(-1, ' ', false, json::error_handler_t::replace);
    // Needs _authMutex, which is still held, and takes _mutex inside it.
    CheckStreams(); // a sign-in elsewhere may have ended sessions
}

// The handlers keep a pointer to this service, so it must outlive the HTTP server's use of them.
void DatabaseService::AddRoutes(httplib::Server& http) {
    static const char* kDbRoute = R"(/db(/.*)?\.json)";
    auto request = [](const httplib::Request& r) {
        Request out;
        // For /db/players/u1.json the group gives /players/u1; for /db.json it does not match, and
        // the path is left empty.
        out.path = r.matches.size() > 1 && r.matches[1].matched ? r.matches[1].str() : "";
        out.token = r.get_param_value("auth");
        out.client = r.get_param_value("client");
        std::string n = r.get_param_value("n");
        auto number = [](const std::string& t) -> uint64_t {
            // At most 19 digits are taken: the largest, 9999999999999999999, still fits in 64
            // bits, so stoull cannot overflow. Anything else counts as 0, meaning no number.
            return !t.empty() && t.size() < 20 && t.find_first_not_of("0123456789") == std::string::npos
                       ? std::stoull(t)
                       : 0;
        };
        if (!out.client.empty()) {
            // A queue id names the device's queue in the journal: short, and of the push-key alphabet.
            if (out.client.size() > 64 ||
                out.client.find_first_not_of(
                    "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz") != std::string::npos)
                out.badClient = true;
            out.number = number(n);
            out.after = number(r.get_param_value("after"));
            // A write can only wait for an earlier one. With n=5 and after=5 it would wait for
            // itself, so after is dropped, as it is when n is missing.
            if (out.after >= out.number) out.after = 0;
        }
        out.body = r.body;
        return out;
    };
    // The method name is kept as a bare pointer, so pass only string literals.
    auto handler = [this, request](const char* method) {
        return [this, request, method](const httplib::Request& r, httplib::Response& res) {
            int status = 500;
            std::string body;
            Serve(method, request(r), status, body);
            res.status = status;
            res.set_content(body, kJson);
        };
    };
    http.Get(kDbRoute, [this, request](const httplib::Request& r, httplib::Response& res) {
        // The same address serves both forms; only the Accept header turns a plain read into a
        // stream.
        if (r.get_header_value("Accept").find("text/event-stream") != std::string::npos) {
            OpenStream(request(r), &res);
            return;
        }
        int status = 500;
        std::string body;
        Serve("GET", request(r), status, body);
        res.status = status;
        res.set_content(body, kJson);
    });
    http.Put(kDbRoute, handler("PUT"));
    http.Patch(kDbRoute, handler("PATCH"));
    http.Post(kDbRoute, handler("POST"));
    http.Delete(kDbRoute, handler("DELETE"));
    http.Post(R"(/auth/v1/([A-Za-z]+))", [this](const httplib::Request& r, httplib::Response& res) {
        std::string token;
        std::string header = r.get_header_value("Authorization");
        // The scheme must match exactly, including case. Otherwise the token stays empty, and
        // ServeAuth treats the caller as having sent no session.
        if (header.rfind("Bearer ", 0) == 0) token = header.substr(7);
        int status = 500;
        std::string body;
        ServeAuth(r.matches[1].str(), token, r.body, status, body);
        res.status = status;
        res.set_content(body, kJson);
    });
}

} // namespace mirel::devserver
