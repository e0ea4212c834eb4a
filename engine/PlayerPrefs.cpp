/*
 * Holds typed preferences in memory and persists them as JSON through a background thread. Setters
 * change the map and mark it dirty; Save hands a copy of the map to the writer, which serialises
 * it and replaces the file atomically. The writer never touches the in-memory store directly: a
 * failed write comes back through MainThread::Post, so the queue there must be drained for the
 * error to be logged and the store marked dirty again. Open and Reset wait for outstanding writes
 * before they change the store.
 */
#include "engine/PlayerPrefs.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/WallClock.h"

#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <variant>

namespace fs = std::filesystem;

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

// Has no lock, so it must be used from one thread only; the writer works on copies.
struct PrefsState {
    std::string file;
    std::map<std::string, Value> entries;
    bool dirty = false;
};

PrefsState& P() {
    static PrefsState s;
    return s;
}

// One bad entry rejects the whole text, and `out` may then be partly filled, so callers should use
// it only on true.
bool Parse(const std::string& text, std::map<std::string, Value>& out) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto& [key, entry] : j.items()) {
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return false;
        auto& type = entry["type"];
        auto& value = entry["value"];
        if (type == "string" && value.is_string()) out[key] = value.get<std::string>();
        else if (type == "int" && value.is_number_integer()) out[key] = value.get<int>();
        else if (type == "float" && value.is_number()) out[key] = value.get<float>();
        else return false;
    }
    return true;
}

// A value stored with another type reads as the default, as in the original.
template <class T>
T Read(const std::string& key, const T& defaultValue) {
    auto& e = P().entries;
    auto it = e.find(key);
    if (it == e.end()) return defaultValue;
    // The match is exact, with no conversion: after SetInt("a", 3), GetFloat("a", 1.5f) gives 1.5.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void Write(const std::string& key, Value value) {
    P().entries[key] = std::move(value);
    P().dirty = true;
}

std::string Serialize(const std::map<std::string, Value>& entries) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : entries) {
        if (auto* str = std::get_if<std::string>(&value)) j[key] = {{"type", "string"}, {"value", *str}};
        else if (auto* i = std::get_if<int>(&value)) j[key] = {{"type", "int"}, {"value", *i}};
        else j[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
    }
    return j.dump(1);
}

// Writes saved preferences off the frame thread. Saves made while one is being written are
// coalesced: only the newest is written next. Each write is the same temporary file, fsync and
// rename as before, so a crash leaves the old file or the new one, never a torn one.
class PrefsWriter {
public:
    static PrefsWriter& Get() {
        static PrefsWriter writer;
        return writer;
    }

    void Queue(std::string file, std::map<std::string, Value> entries) {
        std::lock_guard lock(_mutex);
        // Replaces a job that has not been started. If saves 2 and 3 arrive while 1 is being
        // written, only 3 is written next.
        _pending = Job{std::move(file), std::move(entries)};
        ++_queued;
        // The thread starts with the first save; it blocks on the mutex until this call releases
        // it.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        _wake.notify_all();
    }

    // Waits until every save queued so far is on disk; false when the last write failed.
    bool Flush() {
        std::unique_lock lock(_mutex);
        // The counters are equal when nothing was ever queued, so this returns true at once in
        // that case.
        _written.wait(lock, [&] { return _done == _queued; });
        return _lastOk;
    }

    ~PrefsWriter() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        // Run leaves its loop only when no job is pending, so a save queued before shutdown is
        // still written.
        if (_thread.joinable()) _thread.join();
    }

private:
    struct Job {
        std::string file;
        std::map<std::string, Value> entries;
    };

    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _pending.has_value() || _stopping; });
            if (!_pending) return; // stopping with nothing left to write
            Job job = std::move(*_pending);
            _pending.reset();
            // Taken together with the job, because Queue may raise the counter during the write.
            // With saves 2 and 3 queued while 1 is written, _done becomes 1, then 3, and only then
            // does Flush return.
            const uint64_t upTo = _queued;
            // Disk work runs unlocked, so Queue doesn't hold up the frame.
            lock.unlock();
            std::string error;
            const bool ok = WriteFileAtomic(job.file, Serialize(job.entries), &error);
            lock.lock();
            // Advanced on failure too, otherwise Flush would wait forever; the outcome is carried
            // by _lastOk.
            _done = upTo;
            _lastOk = ok;
            if (!ok && !_stopping) {
                // Reported on the frame thread, where the store learns that it still has to save.
                MainThread::Post([file = job.file, error] {
                    Log::Error("Preferences could not be saved: " + error);
                    // If another file has been opened since, the failed save no longer concerns
                    // the current entries.
                    if (P().file == file) P().dirty = true;
                });
            }
            _written.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _written;
    std::optional<Job> _pending;
    uint64_t _queued = 0;
    uint64_t _done = 0;
    bool _lastOk = true;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace

bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Kept beside the target because a rename is atomic only within one file system.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot create " + tmp;
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the data: if 4096 of 10000 bytes go out, the next round
        // starts at offset 4096 with 5904 left.
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            if (error) *error = "cannot write " + tmp;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name pointing at
    // incomplete contents.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        if (error) *error = "cannot flush " + tmp;
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (error) *error = "cannot replace " + path;
        return false;
    }
    // The rename is durable only once the folder is.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Best effort: the file has already been replaced, so a failure here doesn't change the
    // result.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void PlayerPrefs::Open(const std::string& file) {
    Flush(); // a save still on its way is read back, not raced
    auto& s = P();
    s.file = file;
    s.entries.clear();
    s.dirty = false;
    std::error_code ec;
    // A missing file is a normal first start: the store stays empty and no error is logged.
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    // Parsed into a separate map so that a rejected file leaves no partial entries in the store.
    std::map<std::string, Value> parsed;
    if (in.bad() || !Parse(ss.str(), parsed)) {
        auto ms = WallClock::NowUtc().time_since_epoch().count();
        std::string aside = file + ".corrupt-" + std::to_string(ms);
        // Moving the file away keeps its contents from being overwritten by the next save.
        fs::rename(file, aside, ec);
        Log::Error("Preferences file " + file + " could not be read; it was moved to " + aside +
                   " and the preferences start empty");
        return;
    }
    s.entries = std::move(parsed);
}

const std::string& PlayerPrefs::FilePath() { return P().file; }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Read<int>(key, defaultValue); }

void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }

bool PlayerPrefs::HasKey(const std::string& key) { return P().entries.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves the store clean, so it causes no write.
    if (P().entries.erase(key)) P().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    P().entries.clear();
    P().dirty = true;
}

size_t PlayerPrefs::Count() { return P().entries.size(); }

bool PlayerPrefs::Save() {
    auto& s = P();
    // Without a file the dirty flag is left set. True here means nothing had to be queued, not
    // that a write succeeded.
    if (s.file.empty() || !s.dirty) return true;
    PrefsWriter::Get().Queue(s.file, s.entries);
    // Cleared on queueing, so later changes mark the store again; a failed write sets it back.
    s.dirty = false;
    return true;
}

bool PlayerPrefs::Flush() {
    return PrefsWriter::Get().Flush();
}

void PlayerPrefs::Reset() {
    Flush();
    auto& s = P();
    // With no file name, Save does nothing until Open is called again.
    s.file.clear();
    s.entries.clear();
    s.dirty = false;
}

} // namespace engine
