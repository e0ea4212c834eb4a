/*
 * Serves a JSON tree from memory while a transport keeps it in step with the server. _server holds
 * what the server sent or confirmed, _pending the unanswered writes in order, and _local the view
 * shown to callers: the server copy with those writes replayed on top. Server data goes into
 * _server, then Recompute rebuilds the affected part of _local and Notify posts changed values to
 * listeners. Unanswered writes are also logged to a queue file, which Start reads back and sends
 * again; the server copy is saved separately as a cache. Start comes first, as it attaches the
 * transport and sets up the queue.
 */
#include "platform/clouddb/CloudDbClient.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "platform/DiskSpace.h"
#include "platform/DurableFile.h"
#include "platform/PrivateFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
using nlohmann::json;

namespace {
const char* kClosed = "Database is closed.";
const char* kOffline = "Network error: the database is offline and this node is not in the cache.";

// Follows target's remaining keys down into a value written at base, which has to be target itself
// or an ancestor of it. With v = {"b": 1} written at a, target a/b gives 1 and a/c gives nullptr.
// The keys of a server value are not walked, as they are not children. The result points into v
// and lives no longer than v does.
const json* SubValue(const json& v, const DbPath& base, const DbPath& target) {
    const json* cur = &v;
    for (std::size_t i = base.Depth(); i < target.Depth(); ++i) {
        if (!cur->is_object() || DbTree::IsServerValue(*cur)) return nullptr;
        auto it = cur->find(target.Segments()[i]);
        if (it == cur->end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

bool ContainsServerValue(const json& v) {
    if (!v.is_object()) return false;
    if (DbTree::IsServerValue(v)) return true;
    for (auto& c : v)
        if (ContainsServerValue(c)) return true;
    return false;
}

void PostWrite(const WriteCallback& cb, WriteResult r) {
    if (cb) engine::MainThread::Post([cb, r = std::move(r)] { cb(r); });
}

// The entries of a stored write ([[path, value], ...]); what cannot be read is left out.
std::vector<DbWriteEntry> StoredEntries(const json& stored) {
    std::vector<DbWriteEntry> entries;
    if (!stored.is_array()) return entries;
    for (auto& w : stored) {
        DbPath path;
        json v;
        if (w.is_array() && w.size() == 2 && w[0].is_string() && DbPath::Parse(w[0].get<std::string>(), path) &&
            DbTree::Normalize(w[1], path.Depth(), true, v).empty())
            entries.push_back({path, v});
    }
    return entries;
}

std::string CachePath(const std::string& deviceDir) {
    return deviceDir + "/clouddb/cache.json";
}

DataResult Failed(const DbPath& path, std::string error) {
    DataResult r;
    r.error = std::move(error);
    r.path = path.ToString();
    r.key = path.Key();
    return r;
}
} // namespace

CloudDbClient::CloudDbClient(std::unique_ptr<DbTransport> transport, std::string deviceDataDir)
    : _transport(std::move(transport)), _deviceDir(std::move(deviceDataDir)) {}

// Separate from the constructor because shared_from_this works only once a shared_ptr owns the
// object. Attach comes before ResumeQueue, which already asks the transport for its server id and
// sends the leftover writes.
void CloudDbClient::Start() {
    _transport->Attach(std::static_pointer_cast<CloudDbClient>(shared_from_this()));
    ResumeQueue();
}

CloudDbClient::~CloudDbClient() {
    if (_queueFd >= 0) {
        _queueRetry.Now();
        WriteQueue();
        if (_queueUnsynced) ::fdatasync(_queueFd);
        // Compacting leaves only the header line, so it has to wait until no write is unanswered
        // and no line is still buffered; otherwise the next start would lose writes.
        if (_pending.empty() && _queueBuffer.empty()) CompactQueue();
        ::close(_queueFd);
    }
    if (_transport->Open()) SaveIfDirty(true);
    // A save started earlier may still be running on another thread, even when SaveIfDirty was
    // skipped above. The transport goes last because the steps before it still ask it questions.
    _cacheWriter.Wait();
    _transport.reset(); // leaves the server
}

bool CloudDbClient::Connected() const {
    return _transport->Open() && _transport->Connected();
}

int64_t CloudDbClient::NowMs() const {
    return _transport->NowMs();
}

// ---- reads --------------------------------------------------------------------------------------

DataResult CloudDbClient::ResultAt(const DbPath& path) const {
    DataResult r;
    r.isSuccess = true;
    r.path = path.ToString();
    r.key = path.Key();
    if (const DbNode* node = _local.Find(path)) {
        r.exists = true;
        r.value = DbTree::Read(*node);
        r.rawJson = DbTree::ReadText(*node);
    }
    return r;
}

void CloudDbClient::GetValue(const std::string& pathText, DataCallback callback) {
    DbPath path;
    std::string error;
    if (!DbPath::Parse(pathText, path, &error)) {
        if (callback) engine::MainThread::Post([callback, r = Failed(path, error)] { callback(r); });
        return;
    }
    if (!_transport->Open()) {
        if (callback) engine::MainThread::Post([callback, r = Failed(path, kClosed)] { callback(r); });
        return;
    }
    if (!Connected()) {
        // Offline, only a node whose whole content is known is answered, pending writes included.
        // Anything else is an error instead of a false "does not exist".
        DataResult r = IsKnown(path) ? ResultAt(path) : Failed(path, kOffline);
        if (callback) engine::MainThread::Post([callback, r] { callback(r); });
        return;
    }
    std::weak_ptr<ICloudDatabase> self = weak_from_this();
    _transport->Get(path, [self, path, callback](bool ok, const std::string& err, const json& value) {
        if (auto s = std::static_pointer_cast<CloudDbClient>(self.lock()))
            s->OnGetDone(path, ok, err, value, callback);
    });
}

void CloudDbClient::OnGetDone(const DbPath& path, bool ok, const std::string& error, const json& value,
                              const DataCallback& callback) {
    if (!ok) {
        if (callback) engine::MainThread::Post([callback, r = Failed(path, error)] { callback(r); });
        return;
    }
    // The answer becomes part of the server copy, and pending writes are replayed over it before
    // anyone is told. The caller therefore gets the local view, which can differ from value while
    // a write to the same place is unanswered.
    _server.Set(path, value);
    MarkComplete(path);
    Recompute(path);
    _dirty = true;
    Notify({path});
    if (callback) engine::MainThread::Post([callback, r = ResultAt(path)] { callback(r); });
}

// ---- writes -------------------------------------------------------------------------------------

void CloudDbClient::SetValue(const std::string& pathText, const json& value, WriteCallback callback) {
    DbPath path;
    std::string error;
    json normalized;
    if (!DbPath::Parse(pathText, path, &error) ||
        !(error = DbTree::Normalize(value, path.Depth(), true, normalized)).empty()) {
        PostWrite(callback, {false, error});
        return;
    }
    std::vector<DbWriteEntry> entries;
    entries.push_back({std::move(path), std::move(normalized)});
    Write(std::move(entries), std::move(callback));
}

void CloudDbClient::SetRawJson(const std::string& path, const std::string& jsonText, WriteCallback callback) {
    json value = json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        PostWrite(callback, {false, "Invalid JSON text."});
        return;
    }
    SetValue(path, value, std::move(callback));
}

void CloudDbClient::UpdateChildren(const std::string& basePath, const std::map<std::string, json>& values,
                                   WriteCallback callback) {
    DbPath base;
    std::string error;
    if (!DbPath::Parse(basePath, base, &error)) {
        PostWrite(callback, {false, error});
        return;
    }
    // Entries are collected and checked in full before Write is called, so one bad path or value
    // rejects the update with nothing applied.
    std::vector<DbWriteEntry> entries;
    for (auto& [rel, v] : values) {
        DbPath relPath;
        if (!DbPath::Parse(rel, relPath, &error)) {
            PostWrite(callback, {false, error});
            return;
        }
        if (relPath.IsRoot()) {
            PostWrite(callback, {false, "Invalid update: empty path."});
            return;
        }
        // A key may itself be a path: base users/7 with key "profile/name" becomes
        // users/7/profile/name.
        DbPath full = base;
        for (auto& k : relPath.Segments())
            full = full.Child(k);
        if (full.Depth() > DbPath::kMaxDepth) {
            PostWrite(callback, {false, "Invalid path: 32 or more levels deep."});
            return;
        }
        json normalized;
        error = DbTree::Normalize(v, full.Depth(), true, normalized);
        if (!error.empty()) {
            PostWrite(callback, {false, error});
            return;
        }
        // With "a" and "a/b" in one update the result would depend on which is applied last. Write
        // relies on this check when it resolves all entries against the same earlier state.
        for (auto& e : entries)
            if (e.path.Overlaps(full)) {
                PostWrite(callback, {false, "Invalid update: path \"" + e.path.ToString() + "\" and \"" +
                                                full.ToString() + "\" overlap."});
                return;
            }
        entries.push_back({std::move(full), std::move(normalized)});
    }
    if (entries.empty()) {
        PostWrite(callback, {true, ""});
        return;
    }
    Write(std::move(entries), std::move(callback));
}

void CloudDbClient::Write(std::vector<DbWriteEntry> entries, WriteCallback callback) {
    if (!_transport->Open()) {
        PostWrite(callback, {false, kClosed});
        return;
    }
    // The id is larger than that of each write before it, which keeps _pending sorted. The time is
    // fixed here so that later replays resolve server values with the same clock reading.
    Pending p{_nextWrite++, NowMs(), std::move(entries), {}, std::move(callback)};
    std::vector<DbPath> changed;
    // Entries never overlap: resolve all against the state before the write, then apply.
    std::vector<json> values;
    for (auto& e : p.entries) {
        json v = e.value;
        // Only this copy is resolved, for the local view. p.entries keeps the server value itself,
        // which goes to the queue file and the transport.
        if (ContainsServerValue(v)) DbTree::ResolveServerValues(v, _local.Find(e.path), p.localMs);
        values.push_back(std::move(v));
    }
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        _pendingTrie.Insert(p.entries[i].path, {p.id, i});
        _local.Set(p.entries[i].path, values[i]);
        // After a write the whole node is known, even if it was not before. The earlier state is
        // kept so that a rejected write can take the mark back.
        p.wasComplete.push_back(_complete.Mark(p.entries[i].path));
        changed.push_back(p.entries[i].path);
    }
    // Queue assigns p.number, so it has to precede SendWrite, which sends that number along.
    Queue(p);
    _pending.push_back(std::move(p));
    SendWrite(_pending.back());
    _dirty = true;
    Notify(changed);
}

// The answer is matched by id, not by a reference to p, because _pending may have changed by the
// time it arrives.
void CloudDbClient::SendWrite(const Pending& p) {
    std::weak_ptr<ICloudDatabase> self = weak_from_this();
    // Number 0 stands for a write that was not queued, and then no client id is sent. A queued
    // write keeps its client id and number in the file, so a resend after a restart carries the
    // same origin as the first attempt.
    WriteOrigin origin{p.number ? _clientId : std::string(), p.number};
    _transport->Write(
        p.entries, origin,
        [self, id = p.id](bool ok, const std::string& err, const std::vector<DbWriteEntry>& resolved) {
            if (auto s = std::static_pointer_cast<CloudDbClient>(self.lock()))
                s->OnWriteDone(id, ok, err, resolved);
        });
}

void CloudDbClient::OnWriteDone(uint64_t id, bool ok, const std::string& error,
                                const std::vector<DbWriteEntry>& resolved) {
    auto it = std::find_if(_pending.begin(), _pending.end(), [id](const Pending& p) { return p.id == id; });
    if (it == _pending.end()) return;
    // The write leaves _pending and the trie before Recompute runs below; left in, it would be
    // replayed over the server's answer. The moved copy keeps its entries and callback for the
    // rest of the method.
    Pending p = std::move(*it);
    _pending.erase(it);
    // Rejected writes are marked done too, or the next start would send them again.
    if (p.number) AppendToQueue(json{{"done", p.number}}.dump() + "\n");
    for (std::size_t i = 0; i < p.entries.size(); ++i)
        _pendingTrie.Erase(p.entries[i].path, {p.id, i},
                           PathTrie<std::pair<uint64_t, std::size_t>>::Prune::No);
    // Emptied nodes are kept for the next write to the same paths, within bounds.
    if (_pending.empty() && _pendingTrie.NodeCount() > 20000) _pendingTrie.Clear();
    if (ok) {
        for (auto& e : resolved)
            _server.Set(e.path, e.value);
    } else {
        engine::Log::Warning("Database write at \"" + p.entries.front().path.ToString() +
                             "\" failed: " + error);
        for (std::size_t i = 0; i < p.entries.size(); ++i)
            if (!p.wasComplete[i]) _complete.Unmark(p.entries[i].path);
    }
    std::vector<DbPath> changed;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const DbWriteEntry& e = p.entries[i];
        // A plain value the server stored as written, with no other pending write over it, is
        // already what the local view shows.
        if (ok && !ContainsServerValue(e.value) && !OverlapsPending(e.path)) continue;
        // After a failure this rolls the view back to the server copy plus the remaining writes.
        // After a success it replaces a locally resolved guess with the value the server stored.
        Recompute(e.path);
        changed.push_back(e.path);
    }
    _dirty = true;
    if (!changed.empty()) Notify(changed);
    PostWrite(p.callback, {ok, ok ? "" : error});
}

std::string CloudDbClient::Push(const std::string&) {
    return _pushIds.Next(NowMs());
}

// ---- the local view -----------------------------------------------------------------------------

bool CloudDbClient::IsKnown(const DbPath& path) const {
    return _complete.IsKnown(path);
}

void CloudDbClient::MarkComplete(const DbPath& path) {
    _complete.Mark(path);
}

CloudDbClient::Pending* CloudDbClient::FindPending(uint64_t id) {
    // The binary search depends on ids growing from front to back: new writes are appended, and
    // erasing keeps the order. The pointer is good only until _pending changes.
    auto it = std::lower_bound(_pending.begin(), _pending.end(), id,
                               [](const Pending& p, uint64_t v) { return p.id < v; });
    return it != _pending.end() && it->id == id ? &*it : nullptr;
}

bool CloudDbClient::OverlapsPending(const DbPath& path) const {
    bool any = false;
    _pendingTrie.ForEachOverlapping(path, [&](const std::pair<uint64_t, std::size_t>&) { any = true; });
    return any;
}

// Starts again from the server copy at path, then replays each pending write that touches it, so
// the outcome does not depend on what _local held there before.
void CloudDbClient::Recompute(const DbPath& path) {
    _local.Set(path, _server.Export(path));
    std::vector<std::pair<uint64_t, std::size_t>> hits;
    _pendingTrie.ForEachOverlapping(path,
                                    [&](const std::pair<uint64_t, std::size_t>& h) { hits.push_back(h); });
    // Pairs sort by write id first, so a later write lands on top: of writes 3 and 7 to one node,
    // 7 wins, and a server value in 7 is resolved against the result of 3.
    std::sort(hits.begin(), hits.end());
    for (auto [id, index] : hits) {
        Pending* pending = FindPending(id);
        if (!pending) continue;
        const Pending& p = *pending;
        const DbWriteEntry& e = p.entries[index];
        if (e.path.Contains(path)) {
            const json* sub = SubValue(e.value, e.path, path);
            // The write covers path from above, so it replaced everything there. For path a/c and
            // a pending a = {"b": 1}, SubValue finds nothing and null is set, so the server's old
            // a/c no longer shows.
            json v = sub ? *sub : json();
            DbTree::ResolveServerValues(v, _local.Find(path), p.localMs);
            _local.Set(path, v);
        } else {
            json v = e.value;
            DbTree::ResolveServerValues(v, _local.Find(e.path), p.localMs);
            _local.Set(e.path, v);
        }
    }
}

void CloudDbClient::Notify(const std::vector<DbPath>& changed) {
    if (_listeners.empty()) return;
    std::set<int> ids;
    for (auto& p : changed)
        _listenerTrie.ForEachOverlapping(p, [&](const int& id) { ids.insert(id); });
    std::weak_ptr<ICloudDatabase> self = weak_from_this();
    for (int id : ids) {
        auto it = _listeners.find(id);
        if (it == _listeners.end()) continue;
        Listener& l = it->second;
        // A listener that has not fired yet waits until its node is known; before that, an empty
        // view says nothing about the server.
        if (!l.ready && !IsKnown(l.path)) continue;
        DataResult r = ResultAt(l.path);
        // Recompute can yield the same value again, as when the server echoes a write already
        // shown. Comparing with the last posted value avoids a repeated call.
        if (l.ready && r.value == l.last) continue;
        l.ready = true;
        l.last = r.value;
        // The value is captured now, but the listener is looked up again on delivery, as it may be
        // removed in between. The callback is copied first, because it may remove its own listener
        // and so destroy the stored one while it runs.
        engine::MainThread::Post([self, id, r = std::move(r)] {
            auto s = std::static_pointer_cast<CloudDbClient>(self.lock());
            if (!s) return;
            auto found = s->_listeners.find(id);
            if (found == s->_listeners.end()) return; // removed meanwhile
            DataCallback cb = found->second.callback;
            if (cb) cb(r);
        });
    }
}

// ---- listeners ----------------------------------------------------------------------------------

int CloudDbClient::AddValueListener(const std::string& pathText, DataCallback callback) {
    DbPath path;
    std::string error;
    if (!DbPath::Parse(pathText, path, &error)) {
        if (callback) engine::MainThread::Post([callback, r = Failed(path, error)] { callback(r); });
        return 0;
    }
    if (!_transport->Open()) {
        if (callback) engine::MainThread::Post([callback, r = Failed(path, kClosed)] { callback(r); });
        return 0;
    }
    int id = _nextListener++;
    _listeners[id] = Listener{path, std::move(callback), false, nullptr};
    _listenerTrie.Insert(path, id);
    Notify({path}); // fires at once from the cache when the node is known
    Subscribe(path);
    return id;
}

void CloudDbClient::RemoveValueListener(int id) {
    auto it = _listeners.find(id);
    if (it == _listeners.end()) return;
    DbPath path = it->second.path;
    _listenerTrie.Erase(path, id);
    _listeners.erase(it);
    Unsubscribe(path);
}

void CloudDbClient::Subscribe(const DbPath& path) {
    // Listeners on one path share a single transport subscription: the first raises the count from
    // 0 to 1 and calls Listen, a second only raises it to 2. Unsubscribe counts back down and
    // calls Unlisten at 0.
    if (_subscribed[path.ToString()]++ > 0) return;
    _transport->Listen(path);
}

void CloudDbClient::Unsubscribe(const DbPath& path) {
    auto it = _subscribed.find(path.ToString());
    if (it == _subscribed.end() || --it->second > 0) return;
    _subscribed.erase(it);
    _transport->Unlisten(path);
}

void CloudDbClient::OnServerValue(const DbPath& path, const json& value) {
    _server.Set(path, value);
    MarkComplete(path);
    Recompute(path);
    _dirty = true;
    Notify({path});
}

void CloudDbClient::OnServerEvent(const DbPath& listened, const std::string& rel, const json& data,
                                  bool patch) {
    DbPath target;
    std::string error;
    // rel is relative to the listened path. An event whose target falls outside it is refused,
    // since Recompute and Notify below cover only that path.
    if (!DbPath::Parse(listened.ToString() + "/" + rel, target, &error) || !listened.Contains(target)) {
        engine::Log::Warning("Database event at \"" + listened.ToString() + "\" ignored: " + error);
        return;
    }
    // Changes are gathered and normalised first and applied only if each one is valid, so a bad
    // child cannot leave half a patch in the server copy.
    std::vector<std::pair<DbPath, json>> sets;
    auto add = [&](const DbPath& p, const json& v) {
        json stored;
        if (!(error = DbTree::Normalize(v, p.Depth(), false, stored)).empty()) return false;
        sets.emplace_back(p, std::move(stored));
        return true;
    };
    bool ok = true;
    if (patch && data.is_object()) {
        for (auto& [k, v] : data.items()) {
            DbPath child;
            ok = ok && DbPath::Parse(target.ToString() + "/" + k, child, &error) && !(child == target) &&
                 add(child, v);
        }
    } else {
        ok = !patch && add(target, data);
    }
    if (!ok) {
        engine::Log::Warning("Database event at \"" + listened.ToString() +
                             "\" ignored: " + (error.empty() ? std::string("unreadable") : error));
        return;
    }
    for (auto& [p, v] : sets)
        _server.Set(p, v);
    // Only a complete value at the listened path makes the node known; a patch or a change further
    // down leaves the rest unseen.
    if (target == listened && !patch) MarkComplete(listened);
    Recompute(listened);
    _dirty = true;
    Notify({listened});
}

void CloudDbClient::OnListenCancelled(const DbPath& path, const std::string& error) {
    // Ids are collected first, since erasing from the map inside the loop over it would invalidate
    // the iterator.
    std::vector<int> cancelled;
    for (auto& [id, l] : _listeners)
        if (l.path == path) cancelled.push_back(id);
    for (int id : cancelled) {
        DataCallback cb = _listeners[id].callback;
        _listenerTrie.Erase(path, id);
        _listeners.erase(id);
        if (cb) engine::MainThread::Post([cb, r = Failed(path, error)] { cb(r); });
    }
    _subscribed.erase(path.ToString());
    engine::Log::Warning("Database listener at \"" + path.ToString() + "\" was cancelled: " + error);
}

// ---- connectivity and the device cache ----------------------------------------------------------

void CloudDbClient::GoOffline() {
    _online = false;
    _transport->SetOnline(false);
}

void CloudDbClient::GoOnline() {
    _online = true;
    _transport->SetOnline(true);
}

void CloudDbClient::SetPersistenceEnabled(bool enabled) {
    if (enabled == _persistence) return;
    _persistence = enabled;
    _cacheWriter.Wait(); // a save under way would bring back a removed file
    if (enabled) {
        LoadCache();
        _dirty = true;
    } else {
        std::error_code ec;
        std::filesystem::remove(CachePath(_deviceDir), ec);
    }
}

void CloudDbClient::FlushQueue() {
    if (_deviceDir.empty()) return;
    // Syncs finish on another thread, so a failure is picked up on a later call. Recovery is
    // reported only once the latest request has completed.
    if (auto why = _queueSyncer.TakeError(); !why.empty()) {
        DiskSpace::Failed("database write queue sync", "Database write queue not synced: " + why);
        _queueSyncFailing = true;
        _queueUnsynced = true; // asked again below
    } else if (_queueSyncFailing && _queueSyncer.Synced(_queueSyncRequest)) {
        _queueSyncFailing = false;
        DiskSpace::Succeeded("database write queue sync");
    }
    WriteQueue();
    // Synced on the syncer's thread: nothing waits for it (a write is confirmed on the server's
    // journal), and what write(2) handed the kernel already outlives a crash of the app.
    if (_queueFd >= 0 && _queueUnsynced && _transport->Open() && _transport->SyncWrites())
        _queueSyncRequest = _queueSyncer.Sync(_queueFd);
    _queueUnsynced = false;
    // The log grows with each write and answer, so it is cut back past 64 << 10 = 65536 bytes.
    // This happens only while no write is open or buffered, since compaction keeps just the
    // header.
    if (_queueFd >= 0 && _pending.empty() && _queueBuffer.empty() && _queueBytes > (64u << 10))
        CompactQueue();
}

// With wait set, an earlier save is finished first, a new one is started if needed, and the call
// at the end waits for it and logs its error. That second call finds _dirty false, so the
// recursion stops there.
void CloudDbClient::SaveIfDirty(bool wait) {
    if (wait) _cacheWriter.Wait();
    if (_cacheWriter.Idle() && !_cacheError->empty()) { // read only once the writer is done
        engine::Log::Warning("Database cache not saved: " + *_cacheError);
        _cacheError->clear();
    }
    if (!_persistence || !_dirty || _deviceDir.empty()) return;
    // One save at a time, written off the frame thread; what changes meanwhile goes in the next.
    if (!_cacheWriter.Idle()) return;
    // Cleared as the copy is taken, so a change made while the writer runs sets it again and leads
    // to another save.
    _dirty = false;
    // The unconfirmed writes are in the write queue, not here.
    json doc{{"server", _server.Export(DbPath())}, {"complete", _complete.List()}};
    // The tree is turned into text here, before the job starts, so the writer thread does not read
    // the tree while this thread changes it.
    _cacheWriter.Run([dir = _deviceDir, text = doc.dump(), error = _cacheError] {
        std::error_code ec;
        PrivateFolder::Create(dir + "/clouddb", ec);
        DurableFile::WriteAtomic(CachePath(dir), text, error.get());
    });
    if (wait) SaveIfDirty(true); // reports its error
}

void CloudDbClient::LoadCache() {
    std::string text;
    if (_deviceDir.empty() || !DurableFile::Read(CachePath(_deviceDir), text, nullptr)) return;
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Warning("Database cache is unreadable; starting without it.");
        return;
    }
    json server;
    if (DbTree::Normalize(doc.value("server", json()), 0, false, server).empty())
        _server.Set(DbPath(), server);
    for (auto& c : doc.value("complete", json::array()))
        if (c.is_string()) {
            DbPath p;
            if (DbPath::Parse(c.get<std::string>(), p)) MarkComplete(p);
        }
    Recompute(DbPath());
    // A cache of an earlier version kept the unconfirmed writes itself.
    if (_queueWasNew)
        for (auto& item : doc.value("pending", json::array())) {
            if (!item.is_object() || !item.value("w", json()).is_array()) continue;
            std::vector<DbWriteEntry> entries = StoredEntries(item["w"]);
            if (!entries.empty()) Requeue(item.value("ms", int64_t(0)), std::move(entries));
        }
    // These writes are now in the queue; without the reset, another load could queue them a second
    // time.
    _queueWasNew = false;
    std::vector<DbPath> all{DbPath()};
    Notify(all);
}

// ---- the device's write queue -------------------------------------------------------------------

std::string CloudDbClient::QueuePath() const {
    return _deviceDir + "/clouddb/queue.log";
}

void CloudDbClient::ResumeQueue() {
    if (_deviceDir.empty()) return;
    std::error_code ec;
    PrivateFolder::Create(_deviceDir + "/clouddb", ec);
    // Lines: {"client":id,"next":n,"server":database id} first, then {"n":n,"ms":t,"w":[[path,value],...]}
    // for each write and {"done":n} once it is answered. A torn last line (a crash mid-append) is ignored.
    std::string text;
    // A missing file is remembered for LoadCache, which takes unconfirmed writes from the cache
    // only in that case.
    _queueWasNew = !DurableFile::Read(QueuePath(), text, nullptr);
    std::string server = _transport->Open() ? _transport->ServerId() : std::string();
    std::string queuedFor;
    std::map<uint64_t, json> open;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break;
        json line = json::parse(std::string_view(text).substr(pos, nl - pos), nullptr, false);
        pos = nl + 1;
        if (!line.is_object()) {
            engine::Log::Warning("Database write queue has an unreadable line; it was skipped.");
            continue;
        }
        if (line.value("client", json()).is_string()) _clientId = line["client"];
        if (line.value("server", json()).is_string()) queuedFor = line["server"];
        if (line.value("next", json()).is_number_unsigned())
            _nextNumber = std::max<uint64_t>(_nextNumber, line["next"]);
        if (line.value("n", json()).is_number_unsigned() && line.value("w", json()).is_array()) {
            uint64_t n = line["n"];
            // The map is ordered by number, so writes are sent again in the order they were made.
            // A "done" line removes its write, and what remains at the end was unanswered.
            open[n] = line;
            // A number must not be used twice under one client id. A header with next 5 followed
            // by writes 5 and 6 leaves 7.
            _nextNumber = std::max(_nextNumber, n + 1);
        }
        if (line.value("done", json()).is_number_unsigned()) open.erase(line["done"].get<uint64_t>());
    }
    if (!queuedFor.empty() && queuedFor != server && !open.empty()) {
        // Written for another server folder: not sent here, but not thrown away either.
        std::string aside = QueuePath() + fmt::format(".other-server-{}", NowMs());
        DurableFile::WriteAtomic(aside, text, nullptr, 0600);
        engine::Log::Warning(
            fmt::format("Database write queue holds {} write(s) for another database ({}); kept in {}",
                        open.size(), queuedFor, aside));
        open.clear();
    }
    if (_clientId.empty()) _clientId = PushId().Next(NowMs()) + PushId().Next(NowMs()).substr(8);
    _queueServer = server;
    std::vector<std::pair<uint64_t, json>> resend(open.begin(), open.end());
    // Start the file again with only what is still open.
    std::string kept =
        json{{"client", _clientId}, {"next", _nextNumber}, {"server", _queueServer}}.dump() + "\n";
    for (auto& [n, line] : resend)
        kept += line.dump() + "\n";
    bool sync = !_transport->Open() || _transport->SyncWrites();
    std::string error;
    if (!DurableFile::WriteAtomic(QueuePath(), kept, &error, 0600, sync) && !_queueWasNew)
        engine::Log::Warning("Database write queue not compacted: " + error);
    _queueFd = ::open(QueuePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (_queueFd < 0) {
        DiskSpace::Failed("database write queue", "Cannot open " + QueuePath() + ": " + std::strerror(errno));
        _queueRetry.Failed();
    } else {
        struct stat st {};
        // The actual size shows whether the rewrite took effect: 0 means an empty new file, and
        // the old text's length is taken to mean that the old content is still there.
        _queueBytes = ::fstat(_queueFd, &st) == 0 ? std::size_t(st.st_size) : 0;
        if (_queueBytes == 0) _queueBuffer = kept; // the rewrite failed on a new file: try again
        // The rewrite failed after a crash mid-line: close that line, so the next one stays whole.
        else if (!text.empty() && _queueBytes == text.size() && text.back() != '\n')
            _queueBuffer = "\n";
    }
    for (auto& [n, line] : resend) {
        std::vector<DbWriteEntry> entries = StoredEntries(line["w"]);
        if (entries.empty()) continue;
        // The write keeps its old number and time but gets a new id. Its callback is empty, since
        // the code that asked for it belonged to the earlier run.
        Pending p{_nextWrite++, line.value("ms", int64_t(0)), std::move(entries), {}, {}, n};
        for (std::size_t i = 0; i < p.entries.size(); ++i) {
            _pendingTrie.Insert(p.entries[i].path, {p.id, i});
            p.wasComplete.push_back(_complete.Mark(p.entries[i].path));
        }
        _pending.push_back(std::move(p));
    }
    if (_pending.empty()) return;
    // Runs once for the whole tree, after the writes are in both _pending and the trie, and
    // replays them together; only then are they sent.
    Recompute(DbPath());
    for (auto& p : _pending)
        SendWrite(p);
}

// Does what Write does for entries taken from an old cache: their original time is kept, there is
// no callback, and the view is rebuilt from the root instead of set entry by entry.
void CloudDbClient::Requeue(int64_t localMs, std::vector<DbWriteEntry> entries) {
    Pending p{_nextWrite++, localMs, std::move(entries), {}, {}};
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        _pendingTrie.Insert(p.entries[i].path, {p.id, i});
        p.wasComplete.push_back(_complete.Mark(p.entries[i].path));
    }
    Queue(p);
    _pending.push_back(std::move(p));
    Recompute(DbPath());
    SendWrite(_pending.back());
}

void CloudDbClient::Queue(Pending& p) {
    // Without a device folder or client id the write stays in memory only and gets no number,
    // which SendWrite and OnWriteDone test for.
    if (_deviceDir.empty() || _clientId.empty()) return;
    p.number = _nextNumber++;
    json w = json::array();
    // e.value is stored unresolved, so a resend after a restart still hands the server value to
    // the server.
    for (auto& e : p.entries)
        w.push_back(json::array({e.path.ToString(), e.value}));
    AppendToQueue(json{{"n", p.number}, {"ms", p.localMs}, {"w", std::move(w)}}.dump() + "\n");
}

void CloudDbClient::AppendToQueue(std::string line) {
    // Written by FlushQueue, before the link carries anything of this frame: a frame's writes
    // reach the file together, as they reach the server's journal together.
    if (!_deviceDir.empty()) _queueBuffer += line;
}

bool CloudDbClient::WriteQueue() {
    if (_queueBuffer.empty()) return true;
    // After a failure the lines wait in memory until a retry is due, so a full disk is not tried
    // on each call.
    if (!_queueRetry.Due()) return false;
    std::string why;
    if (_queueFd < 0) _queueFd = ::open(QueuePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (_queueFd < 0) why = "Cannot open " + QueuePath() + ": " + std::strerror(errno);
    std::size_t done = 0;
    // write may take only part of the buffer, and EINTR means a signal interrupted it before
    // anything was written, so both go round again.
    while (why.empty() && done < _queueBuffer.size()) {
        int injected = DiskSpace::InjectedWriteError();
        ssize_t n = injected ? -1 : ::write(_queueFd, _queueBuffer.data() + done, _queueBuffer.size() - done);
        if (n < 0) {
            int error = injected ? injected : errno;
            if (error == EINTR) continue;
            why = std::string("Cannot write the database write queue: ") + std::strerror(error);
            break;
        }
        done += std::size_t(n);
    }
    // Only what the kernel took is removed. If 60 of 100 bytes were written before the disk filled
    // up, the other 40 stay, and the next attempt goes on from the middle of the line.
    _queueBuffer.erase(0, done);
    _queueBytes += done;
    if (done) _queueUnsynced = true;
    if (!why.empty()) {
        // Kept in memory meanwhile: the session goes on, and the retry completes a part-written line.
        _queueRetry.Failed();
        DiskSpace::Failed("database write queue", why);
        return false;
    }
    if (_queueRetry.Failing()) {
        _queueRetry.Succeeded();
        DiskSpace::Succeeded("database write queue");
    }
    return true;
}

// Replaces the log by its header alone, so the caller first makes sure that nothing is pending or
// buffered. The header carries _nextNumber on, which keeps later writes from reusing a number.
void CloudDbClient::CompactQueue() {
    bool sync = !_transport->Open() || _transport->SyncWrites();
    std::string header =
        json{{"client", _clientId}, {"next", _nextNumber}, {"server", _queueServer}}.dump() + "\n";
    if (!DurableFile::WriteAtomic(QueuePath(), header, nullptr, 0600, sync)) return;
    // Appends have to go to the file now at this path, so it is opened anew, and the old
    // descriptor is closed only once the new one is there.
    int fd = ::open(QueuePath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    if (_queueFd >= 0) ::close(_queueFd);
    _queueFd = fd;
    _queueBytes = header.size();
    _queueUnsynced = false;
}

} // namespace platform
