#pragma once
// The service side of the embedded database: the tree of record in memory, made durable under
// <server dir>/clouddb/ as tree.json (a plain export, readable by any tool) plus an append-only
// journal of every write since. A write is applied atomically, its server values resolved with the
// service's clock, then journaled; Flush() makes the journal durable before anyone is told.
// Snapshots are written by a background writer: the frame thread only serialises the tree.
#include "platform/BackgroundJob.h"
#include "platform/DiskSpace.h"
#include "platform/EmbeddedServices.h"
#include "platform/FileSyncer.h"
#include "platform/clouddb/DbTree.h"
#include "platform/clouddb/PathTrie.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct DbWriteEntry {
    DbPath path;
    nlohmann::json value; // normalized; may hold server-value placeholders until applied
};

// Who sent a write: a device's write queue and the write's number in it. A write the server has
// already applied (a resend after a restart) is answered without being applied twice.
struct WriteOrigin {
    std::string client;
    uint64_t number = 0;
};

class CloudDbServer {
public:
    // Loads <dir>/tree.json and replays the journal. Null with an error when the data cannot be read.
    static std::unique_ptr<CloudDbServer> Open(const std::string& dir, const EmbeddedOptions& options,
                                               std::string& error);
    ~CloudDbServer();

    // Applies all entries or none; entries must not overlap. On success `resolved` holds what was
    // stored. `touched` receives the subscriptions (subscriber, path) whose node may have changed.
    bool Apply(std::vector<DbWriteEntry> entries, std::vector<DbWriteEntry>* resolved, std::string* error,
               std::vector<std::pair<int, DbPath>>* touched = nullptr, const WriteOrigin* origin = nullptr);
    nlohmann::json Get(const DbPath& path) const { return _tree.Export(path); }
    const DbTree& Tree() const { return _tree; }

    void Subscribe(int subscriber, const DbPath& path);
    void Unsubscribe(int subscriber, const DbPath& path);
    void UnsubscribeAll(int subscriber);

    // Writes journaled entries to the file (and syncs them, as configured). False while the data
    // is not durable; the caller must not report writes as done then.
    bool Flush(std::string* error = nullptr);
    bool Durable() const { return _journalBuffer.empty(); }
    // Journal writes are numbered by generation: what is applied now is written with
    // NextGeneration(), and may be confirmed once DurableGeneration() has reached it. With
    // JournalSync::InFrame that happens in Flush; in the background, on a later frame.
    uint64_t NextGeneration() const { return _writtenGeneration + (_journalBuffer.empty() ? 0 : 1); }
    uint64_t DurableGeneration();
    // A background sync still running after this much engine time is waited for.
    static constexpr double kMaxSyncLagSeconds = 1;
    // A background sync is under way (not one that failed and waits for its retry).
    bool Syncing() const { return !_syncing.empty() && !_syncFailed; }
    // Waits for the journal's background sync; for tests and closing.
    void WaitForJournalSync() { _journalSyncer.Wait(); }
    // Starts a background snapshot when the journal is large or its oldest write has waited long
    // enough, and collects a finished one. Requests while one is written make one more, later.
    void MaybeSnapshot();
    // Rewrites tree.json and state.json from memory and empties the journal, and waits for it.
    bool Snapshot(std::string* error = nullptr);
    // Serialises the tree and hands the files to the background writer; false when the journal
    // cannot be made durable first or a snapshot is still being written. The journal goes on
    // taking lines meanwhile and is emptied when the snapshot is collected, if none came; an
    // `exclusive` snapshot has the writer empty it, and lines wait (unconfirmed) until then.
    bool BeginSnapshot(std::string* error = nullptr, bool exclusive = false);
    // Waits for the snapshot being written, if any; false when it failed.
    bool WaitForSnapshot(std::string* error = nullptr);
    bool Snapshotting() const { return _snapshotting; }
    // At close: waits for the snapshot being written and starts no more in the background; their
    // failures are no longer reported (the closing snapshot reports its own).
    void StopBackgroundSnapshots();

    // Called on the writer thread after each step of a snapshot ("tree.json written", "tree.json
    // renamed", "state.json written", "state.json renamed", "journal emptied"); returning false
    // fails the snapshot there, as a crash or a full disk would stop it. For tests. (The journal is
    // emptied by the writer only in an exclusive snapshot.)
    using SnapshotStepHook = std::function<bool(const std::string& step)>;
    static void SetSnapshotStepHook(SnapshotStepHook hook);
    struct SnapshotResult {
        bool ok = false;
        std::string error;
    };

    int64_t NowMs() const;
    // The last write applied from a device's queue (0: none).
    uint64_t LastApplied(const std::string& client) const {
        auto it = _applied.find(client);
        return it == _applied.end() ? 0 : it->second;
    }
    // Names this database (kept in its folder, so a copy of the folder is the same database).
    const std::string& Id() const { return _id; }

private:
    CloudDbServer() = default;
    bool Load(std::string& error);
    // Copies these files of the folder into a new set-aside folder beside them; returns its path.
    std::string SetAside(const std::vector<std::string>& names) const;
    // Takes the result of a finished snapshot; false while one is still being written.
    bool CollectSnapshot(bool wait, SnapshotResult* out);
    // Writes the journal's buffer, without starting a snapshot.
    bool FlushJournal(std::string* error = nullptr);
    // Reports a failed background sync of the journal and asks again when due; false meanwhile.
    bool CheckBackgroundSync(std::string* error);

    std::string _dir;
    std::string _id;
    EmbeddedOptions _options;
    DbTree _tree;
    uint64_t _seq = 0;
    int _journalFd = -1;
    std::size_t _journalBytes = 0;
    double _firstUnsnapshotted = -1; // engine time of the oldest write not in tree.json
    std::string _journalBuffer;
    uint64_t _writtenGeneration = 0, _durableGeneration = 0;
    struct SyncAsked {
        uint64_t generation, request;
        double askedAt; // engine time
    };
    std::deque<SyncAsked> _syncing; // in order
    bool _syncFailed = false;
    FileSyncer _journalSyncer; // syncs a copy of the journal's descriptor
    RetryBackoff _journalRetry, _snapshotRetry;
    std::string _journalError;
    std::map<std::string, uint64_t> _applied; // the last write applied from each device queue
    // The snapshot on the writer thread; an exclusive one has the journal file until it is collected.
    std::unique_ptr<BackgroundJob> _writer;
    bool _snapshotting = false;
    bool _snapshotExclusive = false;
    bool _journalWrittenDuringSnapshot = false;
    double _firstDuringSnapshot = -1;      // engine time of the first line journaled while writing one
    std::size_t _snapshotJournalBytes = 0; // the journal's size when the snapshot was taken
    std::size_t _coveredBytes = 0;         // leading journal bytes already in tree.json
    bool _snapshotInBackground = false;    // started by MaybeSnapshot: its failures are retried
    bool _backgroundStopped = false;
    std::shared_ptr<SnapshotResult> _snapshotResult;
    // Subscriptions: subscriber ids filed by path, with a count per (subscriber, path).
    struct Sub {
        int subscriber;
        std::string path;
        bool operator<(const Sub& o) const {
            return std::tie(subscriber, path) < std::tie(o.subscriber, o.path);
        }
        bool operator==(const Sub& o) const { return subscriber == o.subscriber && path == o.path; }
    };
    PathTrie<Sub> _subs;
    std::map<Sub, int> _subCounts;
};

} // namespace platform
