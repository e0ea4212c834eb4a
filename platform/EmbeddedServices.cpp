/*
 * Runs a database server and a sign-in server inside the app's process and joins clients to them
 * by a simulated link. A client's call becomes a closure sent up the link; Pump, run by a frame
 * hook, lets it act on the server, flushes the result and then delivers the reply, a second
 * closure. The hub is the shared state: the open service owns it, while transports, closures and
 * the hook hold weak references that they check on each use. Open takes the folder lock before
 * loading data, and Close saves the data before letting the lock go.
 */
#include "platform/EmbeddedServices.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "platform/DurableFile.h"
#include "platform/EmbeddedHub.h"
#include "platform/PrivateFolder.h"
#include "platform/Services.h"
#include "platform/auth/AuthClient.h"
#include "platform/auth/AuthServer.h"
#include "platform/clouddb/CloudDbClient.h"
#include "platform/clouddb/CloudDbServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

// The hook goes first so that no frame pumps a hub being torn down. The servers go before the
// descriptor, so another process can take the folder only after they are destroyed. Each test also
// covers a hub that Open gave up on halfway, with no hook or no lock yet.
EmbeddedHub::~EmbeddedHub() {
    if (frameHook) engine::Engine::RemoveFrameHook(frameHook);
    auth.reset();
    db.reset();
    if (lockFd >= 0) ::close(lockFd); // releases the folder lock
}

int64_t EmbeddedHub::NowMs() const {
    if (options.serverClock) return options.serverClock();
    return engine::WallClock::NowUtc().time_since_epoch().count();
}

// Does nothing for an endpoint whose client has gone or was never attached, so callers need not
// check the subscriber first.
void EmbeddedHub::PushValue(int endpoint, const DbPath& path) {
    if (!db) return;
    auto it = dbClients.find(endpoint);
    if (it == dbClients.end()) return;
    std::weak_ptr<CloudDbClient> client = it->second;
    // The value is read now, not on delivery, so with latency the client sees the tree as it was
    // when the message left. The weak pointer lets the client go away while the message travels.
    link.SendDown(endpoint, [client, path, value = db->Get(path)] {
        if (auto c = client.lock()) c->OnServerValue(path, value);
    });
}

void EmbeddedHub::Pump() {
    // What a device wrote is in its queue file before any of it leaves the device.
    for (auto& [ep, weak] : dbClients)
        if (auto c = weak.lock()) c->FlushQueue();
    link.DeliverUp();
    if (auth) auth->Poll();
    std::string error;
    // A journal that cannot be written is reported (and retried) by the server itself.
    int durable = SimulatedLink::kAll;
    // Clearing a bit tells the link to hold back the confirmations of that kind; the other
    // service's replies are not affected.
    if (db && !db->Flush()) durable &= ~SimulatedLink::kDatabase;
    // After a failure the flush is skipped until the delay has passed, so a full disk is not tried
    // again on each frame.
    if (auth && authRetry.Due()) {
        if (!auth->Flush(&error)) {
            authRetry.Failed();
            // The name must match the one given to Succeeded below, or the episode would never
            // end.
            DiskSpace::Failed("sign-in records", error);
        } else if (authRetry.Failing()) {
            authRetry.Succeeded();
            DiskSpace::Succeeded("sign-in records");
        }
    }
    // Tested outside the block above because it must also hold in frames where no retry was due:
    // one second after a first failure is many frames, and sign-in replies wait through all of
    // them.
    if (authRetry.Failing()) durable &= ~SimulatedLink::kSignIn;
    // Nothing is confirmed before it is durable; reads and pushes go on from memory meanwhile.
    link.DeliverDown(durable, db ? db->DurableGeneration() : UINT64_MAX);
    if (db) db->MaybeSnapshot();
    for (auto& [ep, weak] : dbClients)
        if (auto c = weak.lock()) c->SaveIfDirty();
}

// The list keeps the clients made by AddDevice alive until Close, even if the caller drops its own
// copy.
struct EmbeddedServices::Impl {
    std::shared_ptr<EmbeddedHub> hub;
    std::vector<EmbeddedDevice> devices;
};

namespace {
// The embedded service through the simulated link: what the server does runs when the link
// delivers it, and its answers travel back the same way.
class EmbeddedDbTransport final : public DbTransport {
public:
    EmbeddedDbTransport(std::weak_ptr<EmbeddedHub> hub, int endpoint)
        : _hub(std::move(hub)), _endpoint(endpoint) {}
    // Runs when the client that owns this transport goes. The subscriptions and the link endpoint
    // are removed along with the map entry, so the server stops addressing an endpoint that nobody
    // answers. If the hub went first there is nothing left to undo.
    ~EmbeddedDbTransport() override {
        if (auto hub = _hub.lock()) {
            if (hub->db) hub->db->UnsubscribeAll(_endpoint);
            hub->link.RemoveEndpoint(_endpoint);
            hub->dbClients.erase(_endpoint);
        }
    }
    // The map entry is what lets Pump and PushValue reach this client. It is copied before the
    // pointer is moved to the base class; the other way round an empty pointer would be
    // registered.
    void Attach(std::weak_ptr<CloudDbClient> client) override {
        if (auto hub = _hub.lock()) hub->dbClients[_endpoint] = client;
        DbTransport::Attach(std::move(client));
    }
    bool Open() const override {
        auto hub = _hub.lock();
        return hub && hub->db;
    }
    bool Connected() const override {
        auto hub = _hub.lock();
        return hub && hub->link.Connected(_endpoint);
    }
    int64_t NowMs() const override {
        auto hub = _hub.lock();
        return hub ? hub->NowMs() : 0;
    }
    // Without a hub the answer is the stricter one, true.
    bool SyncWrites() const override {
        auto hub = _hub.lock();
        return !hub || hub->options.durability == Durability::Sync;
    }
    std::string ServerId() const override {
        auto hub = _hub.lock();
        return hub && hub->db ? hub->db->Id() : std::string();
    }
    void SetOnline(bool online) override {
        if (auto hub = _hub.lock()) hub->link.SetOnline(_endpoint, online);
    }
    // The value is read when the request arrives at the server, not when it is asked for, so it
    // includes writes that arrived earlier. The reply uses SendDown rather than SendConfirmation,
    // so it does not wait for the journal. If the hub or its database is gone, `done` is not
    // called.
    void Get(const DbPath& path, GetDone done) override {
        auto hub = _hub.lock();
        if (!hub) return;
        std::weak_ptr<EmbeddedHub> wh = hub;
        int ep = _endpoint;
        hub->link.SendUp(ep, [wh, ep, path, done] {
            auto h = wh.lock();
            if (!h || !h->db) return;
            std::string err;
            bool ok = !h->TakeFailure(err);
            nlohmann::json value = ok ? h->db->Get(path) : nlohmann::json();
            h->link.SendDown(ep, [ok, err, value, done] { done(ok, err, value); });
        });
    }
    void Write(const std::vector<DbWriteEntry>& entries, const WriteOrigin& origin, WriteDone done) override {
        auto hub = _hub.lock();
        if (!hub) return;
        std::weak_ptr<EmbeddedHub> wh = hub;
        int ep = _endpoint;
        hub->link.SendUp(ep, [wh, ep, entries, origin, done]() mutable {
            auto h = wh.lock();
            if (!h || !h->db) return;
            std::string err;
            std::vector<DbWriteEntry> resolved;
            std::vector<std::pair<int, DbPath>> touched;
            // The staged fault is tested first and cuts the expression short, so Apply does not
            // run: the tree stays unchanged, `touched` stays empty and no one is pushed a value.
            bool ok =
                !h->TakeFailure(err) && h->db->Apply(std::move(entries), &resolved, &err, &touched, &origin);
            // Refusals take this way as well as successes. The generation marks which journal
            // state the reply depends on; Pump passes the durable generation to the link, which
            // can so hold this reply while letting older ones through.
            h->link.SendConfirmation(
                ep, SimulatedLink::kDatabase,
                [ok, err = std::move(err), resolved = std::move(resolved), done] { done(ok, err, resolved); },
                h->db->NextGeneration());
            // Each entry pairs a subscribed endpoint with the path to send it. The pushes come
            // after Apply has finished, so a write of several entries is seen as a whole and not
            // half done.
            for (auto& [subscriber, path] : touched)
                h->PushValue(subscriber, path);
        });
    }
    // The answers come through methods of the client instead of a callback, which is why the
    // closure carries a weak pointer to it.
    void Listen(const DbPath& path) override {
        auto hub = _hub.lock();
        if (!hub) return;
        std::weak_ptr<EmbeddedHub> wh = hub;
        std::weak_ptr<CloudDbClient> client = _client;
        int ep = _endpoint;
        hub->link.SendUp(ep, [wh, client, ep, path] {
            auto h = wh.lock();
            if (!h || !h->db) return;
            std::string err;
            // A staged fault cancels the listen before Subscribe, so the server keeps no
            // subscription that the client believes was refused.
            if (h->TakeFailure(err)) {
                h->link.SendDown(ep, [client, path, err] {
                    if (auto c = client.lock()) c->OnListenCancelled(path, err);
                });
                return;
            }
            // Subscribing and sending the first value happen while one message is handled, so no
            // other message's write can slip in between and be missed.
            h->db->Subscribe(ep, path);
            h->PushValue(ep, path);
        });
    }
    void Unlisten(const DbPath& path) override {
        auto hub = _hub.lock();
        if (!hub) return;
        std::weak_ptr<EmbeddedHub> wh = hub;
        int ep = _endpoint;
        // No fault is taken here, so one that is staged stays for the next operation that can
        // report it.
        hub->link.SendUp(ep, [wh, ep, path] {
            if (auto h = wh.lock(); h && h->db) h->db->Unsubscribe(ep, path);
        });
    }

private:
    std::weak_ptr<EmbeddedHub> _hub;
    int _endpoint;
};

// The embedded sign-in service through the simulated link.
class EmbeddedAuthTransport final : public AuthTransport {
public:
    EmbeddedAuthTransport(std::weak_ptr<EmbeddedHub> hub, int endpoint)
        : _hub(std::move(hub)), _endpoint(endpoint) {}
    ~EmbeddedAuthTransport() override {
        if (auto hub = _hub.lock()) hub->link.RemoveEndpoint(_endpoint);
    }
    bool Open() const override {
        auto hub = _hub.lock();
        return hub && hub->auth;
    }
    bool Connected() const override {
        auto hub = _hub.lock();
        return hub && hub->link.Connected(_endpoint);
    }
    // Passes the operation to the sign-in server by name and brings its reply back as a
    // confirmation, so that Pump can hold it until the records are flushed.
    void Send(const std::string& op, const std::string& token, const nlohmann::json& args,
              std::function<void(AuthReply)> done) override {
        auto hub = _hub.lock();
        if (!hub) return;
        std::weak_ptr<EmbeddedHub> wh = hub;
        int ep = _endpoint;
        hub->link.SendUp(ep, [wh, ep, op, token, args, done] {
            auto h = wh.lock();
            if (!h || !h->auth) return;
            // Dispatch gets this as a callback and may answer in a later frame, for instance after
            // hashing a password on a worker thread. It therefore looks the hub up again rather
            // than keeping the one found on arrival.
            auto reply = [wh, ep, done](AuthReply r) {
                auto h2 = wh.lock();
                if (!h2) return;
                h2->link.SendConfirmation(ep, SimulatedLink::kSignIn, [r, done] { done(r); });
            };
            std::string err;
            // Signing out is only a notice: a staged fault is for the next real operation.
            if (op != "signOut" && h->TakeFailure(err)) {
                AuthReply r;
                r.code = int(AuthError::Failure);
                r.error = err;
                return reply(r);
            }
            // False means that the name matched no operation, so the refusal has to be sent from
            // here.
            if (!h->auth->Dispatch(op, token, args, reply))
                reply(AuthReply{int(AuthError::Failure), "Unknown operation.", {}, {}, false});
        });
    }

private:
    std::weak_ptr<EmbeddedHub> _hub;
    int _endpoint;
};

// Builds the clients of one device; an empty folder name makes no folder. Each device takes two
// link endpoints, one for the database and one for sign-in, so SetOnline on the database's
// endpoint leaves the other alone.
EmbeddedDevice MakeDevice(const std::shared_ptr<EmbeddedHub>& hub, const std::string& deviceDataDir) {
    if (!deviceDataDir.empty()) PrivateFolder::Make(deviceDataDir);
    EmbeddedDevice d;
    d.dataDir = deviceDataDir;
    int dbEndpoint = hub->link.AddEndpoint();
    auto db = std::make_shared<CloudDbClient>(std::make_unique<EmbeddedDbTransport>(hub, dbEndpoint),
                                              deviceDataDir);
    db->Start();
    d.database = db;
    int authEndpoint = hub->link.AddEndpoint();
    auto auth = std::make_shared<AuthClient>(std::make_unique<EmbeddedAuthTransport>(hub, authEndpoint),
                                             deviceDataDir);
    // The list takes only a weak reference, so the device's holders decide how long the client
    // lives.
    hub->authClients.push_back(auth);
    d.auth = auth;
    // Reads from the server's folder, not the device's, so all devices see the same remote values.
    d.remoteConfig = std::make_shared<EmbeddedRemoteConfig>(hub->serverDir + "/remoteconfig", hub->options.serverClock);
    d.cloudPlatform = std::make_shared<EmbeddedCloudPlatform>();
    return d;
}
} // namespace

// On each early return `services` stays null, which makes the result test as false, and dropping
// the local hub closes the servers opened so far and releases the lock.
EmbeddedOpenResult EmbeddedServices::Open(const std::string& serverDir, const std::string& deviceDataDir,
                                          EmbeddedOptions options) {
    EmbeddedOpenResult result;
    std::string why;
    if (!PrivateFolder::Make(serverDir, &why)) {
        result.error = "Cannot create the server folder " + serverDir + ": " + why;
        return result;
    }
    auto hub = std::make_shared<EmbeddedHub>();
    hub->options = options;
    hub->serverDir = serverDir;
    std::string lockPath = serverDir + "/LOCK";
    // Opened without O_TRUNC, because at this point the file may still hold the pid of the process
    // that owns the folder. The file is never deleted: the lock on it marks ownership, and the
    // system drops that when the process ends, so a file left by a crash does not block the next
    // start.
    hub->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (hub->lockFd < 0) {
        result.error = "Cannot open " + lockPath + ": " + std::strerror(errno);
        return result;
    }
    // LOCK_NB makes a taken folder fail at once instead of waiting. The lock belongs to this
    // opening of the file, so a second Open in the same process is refused too.
    if (::flock(hub->lockFd, LOCK_EX | LOCK_NB) != 0) {
        result.error = "The server folder " + serverDir + " is in use by another process (or already open).";
        return result;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(hub->lockFd, 0) == 0 && ::write(hub->lockFd, pid.data(), pid.size()) < 0) {
        // The pid is only informative.
    }
    hub->db = CloudDbServer::Open(serverDir + "/clouddb", options, result.error);
    if (!hub->db) return result;
    hub->auth = AuthServer::Open(serverDir, options, result.error);
    if (!hub->auth) return result;

    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<EmbeddedServices> services(new EmbeddedServices());
    services->_impl = std::make_unique<Impl>();
    services->_impl->hub = hub;
    services->_serverDir = serverDir;
    services->_first = MakeDevice(hub, deviceDataDir);
    services->_analytics = EmbeddedAnalytics::Open(serverDir + "/analytics");
    services->_store = std::make_shared<EmbeddedStore>(serverDir + "/store");
    services->_deepLinks = std::make_shared<EmbeddedDeepLinks>(serverDir + "/links");
    services->_push = std::make_shared<EmbeddedPushMessaging>(deviceDataDir);
    services->_permissions = std::make_shared<EmbeddedPermissions>(deviceDataDir);
    // A strong pointer in the hook would keep the hub alive for as long as the hook exists, and it
    // is the hub's destructor that removes the hook, so neither would ever go.
    std::weak_ptr<EmbeddedHub> weak = hub;
    hub->frameHook = engine::Engine::AddFrameHook([weak] {
        if (auto h = weak.lock()) h->Pump();
    });
    result.services = services;
    return result;
}

// After an explicit Close this second call finds no hub and returns at once.
EmbeddedServices::~EmbeddedServices() {
    Close();
}

EmbeddedDevice EmbeddedServices::AddDevice(const std::string& deviceDataDir) {
    if (!_impl || !_impl->hub) return {};
    EmbeddedDevice d = MakeDevice(_impl->hub, deviceDataDir);
    _impl->devices.push_back(d);
    return d;
}

// Must come before Close, which empties the first device: afterwards its database, sign-in and
// remote configuration pointers are null.
void EmbeddedServices::Install() const {
    Services::Install(_first.database, _first.auth);
    if (_analytics) _analytics->Install();
    Services::SetStore(_store);
    Services::SetCloudStorage(_cloudStorage);
    Services::SetRemoteConfig(_first.remoteConfig);
    Services::SetCloudPlatform(_first.cloudPlatform);
    Services::SetDeepLinks(_deepLinks);
    Services::SetPush(_push);
    Services::SetPermissions(_permissions);
}

void EmbeddedServices::SetLatencyFrames(int frames) {
    if (_impl && _impl->hub) _impl->hub->link.SetLatencyFrames(frames);
}
void EmbeddedServices::SetLatencySeconds(double seconds) {
    if (_impl && _impl->hub) _impl->hub->link.SetLatencySeconds(seconds);
}
void EmbeddedServices::SetLink(LinkState state) {
    if (_impl && _impl->hub) _impl->hub->link.SetState(state);
}
LinkState EmbeddedServices::Link() const {
    // A closed service reads as a link that is down.
    return _impl && _impl->hub ? _impl->hub->link.State() : LinkState::Down;
}
void EmbeddedServices::FailNextOperation(std::string error) {
    // There is room for one fault: a second call before it is consumed replaces the message.
    if (_impl && _impl->hub) _impl->hub->failNext = std::move(error);
}

nlohmann::json EmbeddedServices::ServerGet(const std::string& path) const {
    DbPath p;
    // A closed database and a path that does not parse give null as well, so the result alone does
    // not tell them from a missing node.
    if (!_impl || !_impl->hub || !_impl->hub->db || !DbPath::Parse(path, p)) return nullptr;
    return _impl->hub->db->Tree().Read(p);
}

bool EmbeddedServices::ServerSet(const std::string& path, const nlohmann::json& value, std::string* error) {
    if (!_impl || !_impl->hub || !_impl->hub->db) {
        if (error) *error = "Database is closed.";
        return false;
    }
    auto& hub = *_impl->hub;
    DbPath p;
    nlohmann::json normalized;
    std::string why;
    // Parse puts its reason in `why`; Normalize returns its reason, with an empty text meaning
    // that the value was accepted. The depth of the path is passed along because the value is
    // checked as part of the tree below that point.
    if (!DbPath::Parse(path, p, &why) ||
        !(why = DbTree::Normalize(value, p.Depth(), true, normalized)).empty()) {
        if (error) *error = why;
        return false;
    }
    std::vector<DbWriteEntry> entries{{p, normalized}};
    std::vector<std::pair<int, DbPath>> touched;
    hub.db->WaitForSnapshot(); // an explicit write: the journal is free again at once
    // The flush is made here instead of being left to the next Pump, so true means that the
    // journal has taken the value.
    if (!hub.db->Apply(std::move(entries), nullptr, &why, &touched) || !hub.db->Flush(&why)) {
        if (error) *error = why;
        return false;
    }
    // Subscribers hear of the value only after the flush, and over the link, so its latency
    // applies to them although the write itself had none.
    for (auto& [subscriber, sp] : touched)
        hub.PushValue(subscriber, sp);
    return true;
}

bool EmbeddedServices::SetAccountDisabled(const std::string& email, bool disabled) {
    // False can mean a closed service, an unknown account or, from the flush below, records that
    // could not be written.
    if (!_impl || !_impl->hub || !_impl->hub->auth || !_impl->hub->auth->SetDisabled(email, disabled))
        return false;
    return _impl->hub->auth->Flush();
}

std::string EmbeddedServices::OutboxDir() const {
    return _serverDir + "/outbox";
}

std::vector<std::string> EmbeddedServices::OutboxMails() const {
    std::vector<std::string> mails;
    std::error_code ec;
    // With the error code a folder that does not exist yet gives an empty range instead of an
    // exception, so no mail simply means an empty list.
    for (auto& entry : fs::directory_iterator(OutboxDir(), ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            mails.push_back(entry.path().string());
    std::sort(mails.begin(), mails.end()); // names start with the time and a sequence number
    return mails;
}

std::string EmbeddedServices::LinkInMail(const std::string& mailPath) {
    std::string text;
    if (!DurableFile::Read(mailPath, text, nullptr)) return {};
    return AuthServer::LinkInMail(text);
}

bool EmbeddedServices::Busy() const {
    if (!_impl || !_impl->hub) return false;
    const auto& hub = *_impl->hub;
    return hub.link.InFlight() > 0 || (hub.auth && hub.auth->Busy()) || (hub.db && hub.db->Syncing());
}

void EmbeddedServices::Pump() {
    if (_impl && _impl->hub) _impl->hub->Pump();
}

void EmbeddedServices::WaitForJournalSync() {
    if (_impl && _impl->hub && _impl->hub->db) _impl->hub->db->WaitForJournalSync();
}

bool EmbeddedServices::WaitForSnapshot() {
    // With no open database there is nothing to wait for, which counts as success.
    return !_impl || !_impl->hub || !_impl->hub->db || _impl->hub->db->WaitForSnapshot();
}

bool EmbeddedServices::SnapshotBeingWritten() const {
    return _impl && _impl->hub && _impl->hub->db && _impl->hub->db->Snapshotting();
}

void EmbeddedServices::Close() {
    if (!_impl || !_impl->hub) return;
    // Taking the hub out of _impl first makes the service count as closed during the steps below:
    // a handler that calls back in finds no hub, and a nested Close returns at the top.
    auto hub = std::move(_impl->hub);
    // Comes before the last Pump because Pump itself calls MaybeSnapshot; the final snapshot is
    // the direct call below.
    if (hub->db) hub->db->StopBackgroundSnapshots();
    // One last exchange while the clients still exist, so their queues and caches are written and
    // replies that are ready reach them.
    hub->Pump();
    if (hub->db) {
        std::string error;
        if (!hub->db->Snapshot(&error)) engine::Log::Error("Database snapshot at close failed: " + error);
    }
    if (hub->auth) {
        // Repeated until the server reports nothing more to do; the flush after it then covers
        // what the last turn changed.
        while (hub->auth->Poll()) {
        }
        hub->auth->Flush();
    }
    // The clients keep only weak references: from here on they report the service as closed.
    _impl->devices.clear();
    // Done while the local hub is still alive, so the transports destroyed here can take their
    // endpoints off the link.
    _first = {};
    // Drops the owning reference, and the destructor then frees the folder lock. If Close was
    // called from inside a Pump run by the hook, that call holds the hub until it returns.
    hub.reset();
}

} // namespace platform
