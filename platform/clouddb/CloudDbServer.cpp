#include "platform/clouddb/CloudDbServer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "platform/DiskSpace.h"
#include "platform/DurableFile.h"
#include "platform/PrivateFolder.h"
#include "platform/clouddb/PushId.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace platform {
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Valid keys hold no control characters, so quotes and backslashes are all that need escaping.
void AppendPath(std::string& out, const DbPath& path) {
    out += '"';
    bool first = true;
    for (auto& key : path.Segments()) {
        if (!first) out += '/';
        first = false;
        for (char c : key) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    out += '"';
}

std::string LineFor(uint64_t seq, const std::vector<DbWriteEntry>& entries, const WriteOrigin* origin) {
    // One line per write: "<xxh32 hex> {"s":seq,"w":[[path,value],...]}", with "c" and "n" when
    // it came from a device's queue.
    std::string line(9, ' ');
    line += "{\"s\":";
    line += std::to_string(seq);
    if (origin) {
        line += ",\"c\":" + json(origin->client).dump() + ",\"n\":" + std::to_string(origin->number);
    }
    line += ",\"w\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) line += ',';
        line += '[';
        AppendPath(line, entries[i].path);
        line += ',';
        const json& v = entries[i].value;
        if (v.is_number_integer())
            line += std::to_string(v.get<int64_t>()); // the common small write
        else
            line += v.dump();
        line += ']';
    }
    line += "]}\n";
    uint32_t hash = XXH32(line.data() + 9, line.size() - 10, 0);
    static const char* hex = "0123456789abcdef";
    for (int k = 7; k >= 0; --k, hash >>= 4) line[std::size_t(k)] = hex[hash & 15];
    return line;
}

std::mutex hookMutex;
CloudDbServer::SnapshotStepHook stepHook;

CloudDbServer::SnapshotStepHook CurrentHook() {
    std::lock_guard lock(hookMutex);
    return stepHook;
}
} // namespace

namespace {
// A crash at any point leaves tree.json and state.json old or new, and the journal whole until
// both are new (the writer empties it only in an exclusive snapshot).
void WriteSnapshot(const std::string& dir, const std::string& tree, const std::string& state, int journalFd,
                   bool sync, const CloudDbServer::SnapshotStepHook& hook,
                   CloudDbServer::SnapshotResult& result) {
    auto step = [&](const char* name) {
        if (!hook || hook(name)) return true;
        result.error = std::string("stopped after \"") + name + "\"";
        return false;
    };
    std::string* error = &result.error;
    if (!DurableFile::WriteTemp(dir + "/tree.json", tree, error, 0600, sync) || !step("tree.json written") ||
        !DurableFile::Commit(dir + "/tree.json", error, sync) || !step("tree.json renamed") ||
        !DurableFile::WriteTemp(dir + "/state.json", state, error, 0600, sync) ||
        !step("state.json written") || !DurableFile::Commit(dir + "/state.json", error, sync) ||
        !step("state.json renamed"))
        return;
    // Replaying entries already in tree.json would be harmless (they hold absolute values), and
    // state.json says which ones they are.
    if (journalFd >= 0 && ::ftruncate(journalFd, 0) != 0) {
        result.error = std::string("Cannot empty the database journal: ") + std::strerror(errno);
        return;
    }
    if (journalFd >= 0 && sync) ::fsync(journalFd);
    if (hook) hook("journal emptied");
    result.ok = true;
}
} // namespace

void CloudDbServer::SetSnapshotStepHook(SnapshotStepHook hook) {
    std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

std::unique_ptr<CloudDbServer> CloudDbServer::Open(const std::string& dir, const EmbeddedOptions& options,
                                                   std::string& error) {
    std::unique_ptr<CloudDbServer> s(new CloudDbServer());
    s->_dir = dir;
    s->_options = options;
    if (!s->Load(error)) return nullptr;
    return s;
}

CloudDbServer::~CloudDbServer() {
    CollectSnapshot(true, nullptr);
    if (_journalFd >= 0) {
        FlushJournal();
        ::close(_journalFd);
    }
}

int64_t CloudDbServer::NowMs() const {
    if (_options.serverClock) return _options.serverClock();
    return engine::WallClock::NowUtc().time_since_epoch().count();
}

bool CloudDbServer::Load(std::string& error) {
    std::error_code ec;
    PrivateFolder::Create(_dir, ec);
    if (ec) {
        error = "Cannot create the database folder " + _dir + ": " + ec.message();
        return false;
    }
    std::string idText;
    if (DurableFile::Read(_dir + "/id", idText, nullptr) && !idText.empty()) {
        _id = idText.substr(0, idText.find('\n'));
    } else {
        _id = PushId().Next(NowMs()) + PushId().Next(NowMs()).substr(8);
        DurableFile::WriteAtomic(_dir + "/id", _id + "\n", nullptr, 0600, _options.durability == Durability::Sync);
    }
    std::string treePath = _dir + "/tree.json";
    if (fs::exists(treePath)) {
        std::string text;
        if (!DurableFile::Read(treePath, text, &error)) return false;
        std::string why;
        if (!DbTree::Import(text, _tree, &why)) {
            error = "Cannot load " + treePath + ": " + why;
            return false;
        }
    }
    uint64_t snapshotSeq = 0;
    std::string stateText;
    if (DurableFile::Read(_dir + "/state.json", stateText, nullptr)) {
        json state = json::parse(stateText, nullptr, false);
        if (state.is_object() && state.value("seq", json()).is_number_unsigned()) snapshotSeq = state["seq"];
        if (state.is_object() && state.value("clients", json()).is_object())
            for (auto& [client, n] : state["clients"].items())
                if (n.is_number_unsigned()) _applied[client] = n;
    }
    _seq = snapshotSeq;

    // Read the journal; a torn last line (a crash mid-append) is cut off.
    std::string journalPath = _dir + "/journal.log";
    std::string journal;
    DurableFile::Read(journalPath, journal, nullptr);
    struct Record {
        uint64_t seq;
        std::vector<std::pair<DbPath, json>> writes;
    };
    std::vector<Record> records;
    std::size_t pos = 0, good = 0;
    while (pos < journal.size()) {
        std::size_t nl = journal.find('\n', pos);
        if (nl == std::string::npos) break;
        std::string_view line(journal.data() + pos, nl - pos);
        if (line.size() < 10 || line[8] != ' ') break;
        std::string_view body = line.substr(9);
        if (fmt::format("{:08x}", XXH32(body.data(), body.size(), 0)) != line.substr(0, 8)) break;
        json rec = json::parse(body, nullptr, false);
        if (!rec.is_object() || !rec.contains("s") || !rec["s"].is_number_unsigned() || !rec.contains("w") ||
            !rec["w"].is_array())
            break;
        Record r{rec["s"], {}};
        if (rec.value("c", json()).is_string() && rec.value("n", json()).is_number_unsigned()) {
            uint64_t& last = _applied[rec["c"].get<std::string>()];
            last = std::max<uint64_t>(last, rec["n"]);
        }
        for (auto& w : rec["w"]) {
            DbPath p;
            if (!w.is_array() || w.size() != 2 || !w[0].is_string() || !DbPath::Parse(w[0].get<std::string>(), p))
                continue;
            json v;
            if (DbTree::Normalize(w[1], p.Depth(), false, v).empty()) r.writes.emplace_back(std::move(p), std::move(v));
        }
        records.push_back(std::move(r));
        pos = nl + 1;
        good = pos;
    }
    auto apply = [](DbTree& tree, const Record& r) {
        for (auto& [p, v] : r.writes)
            tree.Set(p, v);
    };
    // Records numbered at or below the snapshot's are normally in tree.json already (a crash after
    // the snapshot, before the journal was emptied, or records a snapshot written while writes
    // went on left in it; a crash between the renames of tree.json and state.json leaves both).
    // Then replaying all of them gives what replaying the newer ones gives. When it does not, the
    // two disagree: nothing is dropped; the journal's writes go over the snapshot and the files
    // are set aside first.
    bool repaired = false;
    if (std::any_of(records.begin(), records.end(), [&](const Record& r) { return r.seq <= snapshotSeq; })) {
        DbTree all = _tree, newer = _tree;
        uint64_t low = UINT64_MAX, high = 0;
        for (auto& r : records) {
            apply(all, r);
            if (r.seq > snapshotSeq) {
                apply(newer, r);
            } else {
                low = std::min(low, r.seq);
                high = std::max(high, r.seq);
            }
        }
        if (all.Export(DbPath()) != newer.Export(DbPath())) {
            std::string aside = SetAside({"tree.json", "state.json", "journal.log"});
            engine::Log::Warning(fmt::format(
                "Database snapshot (sequence {}) is ahead of its journal: records {} to {} are not in it. "
                "Both kept, the journal's writes applied over the snapshot; the files as they were are in {}",
                snapshotSeq, low, high, aside));
            for (auto& r : records)
                apply(_tree, r);
            repaired = true;
        }
    }
    for (auto& r : records) {
        if (!repaired && r.seq > snapshotSeq) apply(_tree, r);
        _seq = std::max(_seq, r.seq);
    }
    if (good < journal.size()) {
        std::string rest = journal.substr(good);
        bool torn = rest.find('\n') == std::string::npos;
        if (!torn) {
            // Not a torn append: keep what could not be read for inspection.
            std::string keep = _dir + fmt::format("/journal.unreadable-{}", NowMs());
            DurableFile::WriteAtomic(keep, rest, nullptr, 0600, _options.durability == Durability::Sync);
            engine::Log::Warning("Database journal has an unreadable record; the rest was kept in " + keep);
        }
        if (::truncate(journalPath.c_str(), off_t(good)) != 0) {
            error = "Cannot repair " + journalPath + ": " + std::strerror(errno);
            return false;
        }
    }
    _journalFd = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (_journalFd < 0) {
        error = "Cannot open " + journalPath + ": " + std::strerror(errno);
        return false;
    }
    _journalBytes = good;
    if (_options.durability == Durability::Sync) DurableFile::SyncDir(_dir);
    // Bring the files in agreement again, so the next start does not repair the same thing.
    std::string why;
    if (repaired && !Snapshot(&why)) engine::Log::Warning("Database snapshot after the repair failed: " + why);
    return true;
}

std::string CloudDbServer::SetAside(const std::vector<std::string>& names) const {
    std::string base = _dir + fmt::format("/set-aside-{}", NowMs());
    std::string folder = base;
    std::error_code ec;
    for (int n = 2; fs::exists(folder, ec); ++n)
        folder = base + "-" + std::to_string(n);
    PrivateFolder::Create(folder, ec);
    for (auto& name : names) {
        std::string text;
        if (DurableFile::Read(_dir + "/" + name, text, nullptr))
            DurableFile::WriteAtomic(folder + "/" + name, text, nullptr, 0600, _options.durability == Durability::Sync);
    }
    return folder;
}

bool CloudDbServer::Apply(std::vector<DbWriteEntry> entries, std::vector<DbWriteEntry>* resolved,
                          std::string* error, std::vector<std::pair<int, DbPath>>* touched,
                          const WriteOrigin* origin) {
    if (origin && origin->client.empty()) origin = nullptr;
    if (origin) {
        auto it = _applied.find(origin->client);
        if (it != _applied.end() && origin->number <= it->second) {
            // Applied before the device heard of it: answer with what is stored.
            if (resolved) {
                resolved->clear();
                for (auto& e : entries)
                    resolved->push_back({e.path, _tree.Export(e.path)});
            }
            return true;
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].path.Overlaps(entries[j].path)) {
                if (error)
                    *error = "Invalid update: path \"" + entries[i].path.ToString() + "\" and \"" +
                             entries[j].path.ToString() + "\" overlap.";
                return false;
            }
    int64_t now = NowMs();
    // Resolve against the state before the write, then apply every entry.
    for (auto& e : entries)
        if (e.value.is_object()) DbTree::ResolveServerValues(e.value, _tree.Find(e.path), now);
    for (auto& e : entries)
        _tree.Set(e.path, e.value);
    _journalBuffer += LineFor(++_seq, entries, origin);
    if (origin) _applied[origin->client] = origin->number;
    if (touched && !_subs.Empty()) {
        std::set<Sub> seen;
        for (auto& e : entries)
            _subs.ForEachOverlapping(e.path, [&](const Sub& s) {
                if (seen.insert(s).second) {
                    DbPath p;
                    DbPath::Parse(s.path, p);
                    touched->emplace_back(s.subscriber, p);
                }
            });
    }
    if (resolved) *resolved = std::move(entries);
    return true;
}

void CloudDbServer::Subscribe(int subscriber, const DbPath& path) {
    Sub s{subscriber, path.ToString()};
    if (_subCounts[s]++ == 0) _subs.Insert(path, s);
}

void CloudDbServer::Unsubscribe(int subscriber, const DbPath& path) {
    Sub s{subscriber, path.ToString()};
    auto it = _subCounts.find(s);
    if (it == _subCounts.end()) return;
    if (--it->second == 0) {
        _subCounts.erase(it);
        _subs.Erase(path, s);
    }
}

void CloudDbServer::UnsubscribeAll(int subscriber) {
    for (auto it = _subCounts.begin(); it != _subCounts.end();) {
        if (it->first.subscriber == subscriber) {
            DbPath p;
            DbPath::Parse(it->first.path, p);
            _subs.Erase(p, it->first);
            it = _subCounts.erase(it);
        } else {
            ++it;
        }
    }
}

bool CloudDbServer::Flush(std::string* error) {
    if (!FlushJournal(error)) return false;
    bool background =
        _options.durability == Durability::Sync && _options.journalSync == JournalSync::Background;
    if (background && !CheckBackgroundSync(error)) return false;
    MaybeSnapshot();
    return true;
}

bool CloudDbServer::CheckBackgroundSync(std::string* error) {
    if (auto why = _journalSyncer.TakeError(); !why.empty()) {
        // Lines written but maybe not on the disk: they stay unconfirmed, and a later sync that
        // succeeds covers them.
        _journalError = "Cannot sync the database journal: " + why;
        _journalRetry.Failed();
        _syncFailed = true;
        DiskSpace::Failed("database journal", _journalError);
    }
    if (_syncFailed && _journalRetry.Due()) {
        _syncFailed = false;
        _syncing.push_back({_writtenGeneration, _journalSyncer.Sync(_journalFd), engine::Time::unscaledTime});
    }
    if (_syncFailed) {
        if (error) *error = _journalError;
        return false;
    }
    if (_journalRetry.Failing() && (_syncing.empty() || _journalSyncer.Synced(_syncing.back().request))) {
        _journalRetry.Succeeded();
        DiskSpace::Succeeded("database journal");
    }
    return true;
}

uint64_t CloudDbServer::DurableGeneration() {
    // Virtual time can race ahead of a real disk: after a while the frame waits after all.
    if (!_syncing.empty() && !_syncFailed && !_journalSyncer.Synced(_syncing.front().request) &&
        engine::Time::unscaledTime - _syncing.front().askedAt >= kMaxSyncLagSeconds)
        _journalSyncer.Wait();
    while (!_syncing.empty() && _journalSyncer.Synced(_syncing.front().request)) {
        _durableGeneration = _syncing.front().generation;
        _syncing.pop_front();
    }
    return _durableGeneration;
}

bool CloudDbServer::FlushJournal(std::string* error) {
    bool background =
        _options.durability == Durability::Sync && _options.journalSync == JournalSync::Background;
    // Lines whose sync in the frame failed are synced again before they are confirmed.
    bool wrote = !_journalBuffer.empty();
    bool resync = !wrote && !background && _durableGeneration < _writtenGeneration;
    if (!wrote && !resync) return true;
    // A writer that empties the journal itself has it to itself until it is done: lines wait.
    if (_snapshotting && _snapshotExclusive && !CollectSnapshot(false, nullptr)) {
        if (error) *error = "A database snapshot is being written.";
        return false;
    }
    if (_journalFd < 0) {
        if (error) *error = "Database is closed.";
        return false;
    }
    // After a failure (a full disk) the writes wait in memory; trying every frame would only fail again.
    if (!_journalRetry.Due()) {
        if (error) *error = _journalError;
        return false;
    }
    auto failed = [&](const std::string& why) {
        _journalError = why;
        _journalRetry.Failed();
        DiskSpace::Failed("database journal", why);
        if (error) *error = why;
        return false;
    };
    if (_snapshotting && wrote) _journalWrittenDuringSnapshot = true; // it cannot simply be emptied then
    std::size_t done = 0;
    while (done < _journalBuffer.size()) {
        int injected = DiskSpace::InjectedWriteError();
        ssize_t n = injected ? -1 : ::write(_journalFd, _journalBuffer.data() + done, _journalBuffer.size() - done);
        if (n < 0) {
            int why = injected ? injected : errno;
            if (why == EINTR) continue;
            // Keep what was not written: the retry completes a line written in part (and a
            // crash before it leaves a torn line, cut off at the next load).
            _journalBuffer.erase(0, done);
            _journalBytes += done;
            return failed(std::string("Cannot write the database journal: ") + std::strerror(why));
        }
        done += std::size_t(n);
    }
    if (_options.durability == Durability::Sync && !background) {
        if (int why = FileSyncer::SyncNow(_journalFd)) {
            // The lines are written; whether they reached the disk is unknown. They stay
            // unconfirmed, and the next sync covers them.
            _journalBytes += _journalBuffer.size();
            _journalBuffer.clear();
            if (wrote) ++_writtenGeneration;
            return failed(std::string("Cannot sync the database journal: ") + std::strerror(why));
        }
    }
    _journalBytes += _journalBuffer.size();
    _journalBuffer.clear();
    if (wrote) ++_writtenGeneration;
    if (background)
        _syncing.push_back({_writtenGeneration, _journalSyncer.Sync(_journalFd), engine::Time::unscaledTime});
    else
        _durableGeneration = _writtenGeneration;
    if (_journalRetry.Failing() && !_syncFailed) {
        _journalRetry.Succeeded();
        DiskSpace::Succeeded("database journal");
    }
    if (!wrote) return true;
    if (_firstUnsnapshotted < 0) _firstUnsnapshotted = engine::Time::unscaledTime;
    if (_snapshotting && _firstDuringSnapshot < 0) _firstDuringSnapshot = engine::Time::unscaledTime;
    return true;
}

void CloudDbServer::StopBackgroundSnapshots() {
    _backgroundStopped = true;
    _snapshotInBackground = false;
    WaitForSnapshot();
}

void CloudDbServer::MaybeSnapshot() {
    if (!CollectSnapshot(false, nullptr)) return; // requests meanwhile make one snapshot, later
    if (_backgroundStopped) return;
    if (_firstUnsnapshotted < 0 || !_journalBuffer.empty()) return;
    bool due = _options.snapshotAfterSeconds > 0 &&
               engine::Time::unscaledTime - _firstUnsnapshotted >= _options.snapshotAfterSeconds;
    if (_journalBytes - _coveredBytes <= _options.snapshotAfterJournalBytes && !due) return;
    if (!_snapshotRetry.Due()) return;
    // Snapshots taken while writes went on leave their records in the journal; once those fill it
    // as much as new ones would, the next snapshot empties it (holding new lines while it is written).
    bool exclusive = _coveredBytes > _options.snapshotAfterJournalBytes;
    std::string why;
    if (BeginSnapshot(&why, exclusive)) {
        _snapshotInBackground = true;
    } else {
        _snapshotRetry.Failed();
        DiskSpace::Failed("database snapshot", "Database snapshot failed: " + why);
    }
}

bool CloudDbServer::BeginSnapshot(std::string* error, bool exclusive) {
    if (!CollectSnapshot(false, nullptr)) {
        if (error) *error = "A database snapshot is being written.";
        return false;
    }
    _journalRetry.Now(); // asked for: try at once
    if (!FlushJournal(error)) return false;
    // Serialised here, so the writer shares nothing with the frame thread; an exclusive one also
    // gets the journal file, which the frame thread then leaves alone until it is collected.
    auto result = std::make_shared<SnapshotResult>();
    std::string tree = DbTree::ExportText(_tree.Root());
    std::string state = json{{"seq", _seq}, {"clients", _applied}}.dump();
    if (!_writer) _writer = std::make_unique<BackgroundJob>();
    _snapshotting = true;
    _snapshotExclusive = exclusive;
    _snapshotInBackground = false;
    _snapshotJournalBytes = _journalBytes;
    _journalWrittenDuringSnapshot = false;
    _firstDuringSnapshot = -1;
    _snapshotResult = result;
    _writer->Run([dir = _dir, tree = std::move(tree), state = std::move(state),
                  fd = exclusive ? _journalFd : -1, sync = _options.durability == Durability::Sync,
                  hook = CurrentHook(),
                  result] { WriteSnapshot(dir, tree, state, fd, sync, hook, *result); });
    return true;
}

bool CloudDbServer::CollectSnapshot(bool wait, SnapshotResult* out) {
    if (!_snapshotting) return true;
    if (wait)
        _writer->Wait();
    else if (!_writer->Idle())
        return false;
    _snapshotting = false;
    SnapshotResult result = std::move(*_snapshotResult);
    _snapshotResult.reset();
    if (result.ok && !_snapshotExclusive && !_journalWrittenDuringSnapshot) {
        // Everything in the journal is in tree.json now. Not synced: a journal that comes back
        // whole after a power cut only repeats what tree.json holds.
        if (_journalFd >= 0 && ::ftruncate(_journalFd, 0) != 0) {
            _coveredBytes = _snapshotJournalBytes;
            engine::Log::Warning(std::string("Cannot empty the database journal: ") + std::strerror(errno));
        } else {
            _journalBytes = _coveredBytes = 0;
        }
        _firstUnsnapshotted = -1;
    } else if (result.ok && _snapshotExclusive) {
        _journalBytes = _coveredBytes = 0; // emptied by the writer; lines held meanwhile follow
        _firstUnsnapshotted = -1;
    } else if (result.ok) {
        // Writes went on meanwhile: their lines follow the covered ones, which stay harmlessly.
        _coveredBytes = _snapshotJournalBytes;
        _firstUnsnapshotted = _firstDuringSnapshot;
    }
    if (_snapshotInBackground) {
        if (!result.ok) {
            _snapshotRetry.Failed();
            DiskSpace::Failed("database snapshot", "Database snapshot failed: " + result.error);
        } else if (_snapshotRetry.Failing()) {
            _snapshotRetry.Succeeded();
            DiskSpace::Succeeded("database snapshot");
        }
    }
    if (out) *out = std::move(result);
    return true;
}

bool CloudDbServer::WaitForSnapshot(std::string* error) {
    if (!_snapshotting) return true;
    SnapshotResult result;
    CollectSnapshot(true, &result);
    if (!result.ok && error) *error = result.error;
    return result.ok;
}

bool CloudDbServer::Snapshot(std::string* error) {
    WaitForSnapshot();
    return BeginSnapshot(error, true) && WaitForSnapshot(error);
}

} // namespace platform
