#pragma once
// The database client of one device: a cache of what it has read, written or watches, the queue
// of writes the server has not confirmed, the listeners. Local writes show at once (local events);
// the server's answers and pushes arrive through the transport (the embedded service's simulated
// link, or HTTP).
#include "platform/BackgroundJob.h"
#include "platform/FileSyncer.h"
#include "platform/clouddb/CloudDbServer.h"
#include "platform/clouddb/DbTransport.h"
#include "platform/clouddb/ICloudDatabase.h"
#include "platform/clouddb/KnownPaths.h"
#include "platform/clouddb/PushId.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {

class CloudDbClient final : public ICloudDatabase {
public:
    // Call Start() once the object is owned by a shared pointer.
    CloudDbClient(std::unique_ptr<DbTransport> transport, std::string deviceDataDir);
    ~CloudDbClient() override;
    // Attaches the transport and sends again what an earlier run queued (ResumeQueue).
    void Start();
    DbTransport& transport() { return *_transport; }

    void GetValue(const std::string& path, DataCallback callback) override;
    void SetValue(const std::string& path, const nlohmann::json& value, WriteCallback callback) override;
    void SetRawJson(const std::string& path, const std::string& jsonText, WriteCallback callback) override;
    void UpdateChildren(const std::string& basePath, const std::map<std::string, nlohmann::json>& values,
                        WriteCallback callback) override;
    std::string Push(const std::string& path) override;
    int AddValueListener(const std::string& path, DataCallback callback) override;
    void RemoveValueListener(int id) override;
    void GoOffline() override;
    void GoOnline() override;
    void SetPersistenceEnabled(bool enabled) override;

    std::size_t PendingWrites() const { return _pending.size(); }
    // Saves the device cache when persistence is on and something changed (the hub calls it).
    // Saves the cache (with persistence on) on a writer of its own; `wait`: until it is on disk.
    void SaveIfDirty(bool wait = false);
    // Writes the frame's new lines of the write queue (the hub calls it before the link moves).
    void FlushQueue();
    // Sends again, in order, the writes an earlier run queued and the server never confirmed
    // (once the object is owned by a shared pointer).
    void ResumeQueue();

private:
    struct Pending {
        uint64_t id;
        int64_t localMs; // the time used for timestamps in the local view
        std::vector<DbWriteEntry> entries;
        std::vector<bool> wasComplete;
        WriteCallback callback;
        uint64_t number = 0; // in the device's write queue (0: not kept there)
    };
    struct Listener {
        DbPath path;
        DataCallback callback;
        bool ready = false;
        nlohmann::json last;
    };

    bool Connected() const;
    int64_t NowMs() const;
    void Write(std::vector<DbWriteEntry> entries, WriteCallback callback);
    void SendWrite(const Pending& p);
    void ApplyLocal(const Pending& p, const DbWriteEntry& e);
    bool IsKnown(const DbPath& path) const;
    void MarkComplete(const DbPath& path);
    // Rebuilds the local view at path: the server's cache, then the pending writes over it.
    void Recompute(const DbPath& path);
    void Notify(const std::vector<DbPath>& changed);
    DataResult ResultAt(const DbPath& path) const;
    Pending* FindPending(uint64_t id);
    bool OverlapsPending(const DbPath& path) const;
    void Subscribe(const DbPath& path);
    void Unsubscribe(const DbPath& path);

public:
    // Replies and pushes from the server, delivered through the link.
    void OnWriteDone(uint64_t id, bool ok, const std::string& error,
                     const std::vector<DbWriteEntry>& resolved);
    void OnGetDone(const DbPath& path, bool ok, const std::string& error, const nlohmann::json& value,
                   const DataCallback& callback);
    void OnServerValue(const DbPath& path, const nlohmann::json& value);
    // A stream's event for the listened node: `rel` ("/" or "/a/b") below it gets `data` (read
    // form, as sent); a patch sets each named child of that node instead.
    void OnServerEvent(const DbPath& listened, const std::string& rel, const nlohmann::json& data,
                       bool patch);
    void OnListenCancelled(const DbPath& path, const std::string& error);

private:
    void LoadCache();
    // The write queue on the device (<device>/clouddb/queue.log): every write is kept there before
    // it counts as queued, whether or not the cache is persisted, and struck off when answered.
    void Queue(Pending& p);
    void Requeue(int64_t localMs, std::vector<DbWriteEntry> entries);
    void AppendToQueue(std::string line);
    bool WriteQueue();
    void CompactQueue();
    std::string QueuePath() const;

    std::unique_ptr<DbTransport> _transport;
    std::string _deviceDir;
    bool _online = true;
    bool _persistence = false;
    bool _dirty = false;
    DbTree _local;                // what this device sees
    DbTree _server;               // what the server last said, for the parts it knows
    KnownPaths _complete;         // paths whose whole subtree is known
    std::deque<Pending> _pending; // in write order (increasing ids)
    PathTrie<std::pair<uint64_t, std::size_t>> _pendingTrie; // (write id, entry) by entry path
    uint64_t _nextWrite = 1;
    std::map<int, Listener> _listeners;
    PathTrie<int> _listenerTrie;
    std::map<std::string, int> _subscribed; // path -> listeners on it
    int _nextListener = 1;
    PushId _pushIds;
    std::string _clientId;    // names this device's queue to the server
    std::string _queueServer; // the server folder the queue is for
    uint64_t _nextNumber = 1;
    int _queueFd = -1;
    std::string _queueBuffer; // lines not written yet (a write error)
    std::size_t _queueBytes = 0;
    bool _queueUnsynced = false;
    FileSyncer _queueSyncer;
    uint64_t _queueSyncRequest = 0;
    bool _queueSyncFailing = false;
    std::shared_ptr<std::string> _cacheError = std::make_shared<std::string>(); // set by the writer
    BackgroundJob _cacheWriter;                                                 // last: its thread ends first
    bool _queueWasNew = false;
    RetryBackoff _queueRetry;
};

} // namespace platform
