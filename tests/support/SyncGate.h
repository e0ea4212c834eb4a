#pragma once
// Holds syncs of chosen files (through the file syncers' hook) until the test opens the gate; a
// sync can also be made to fail once. The gate opens again at the end of the scope.
#include "platform/FileSyncer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

namespace mirel::test {

class SyncGate {
public:
    SyncGate() { platform::FileSyncer::SetHook(&Hook); }
    ~SyncGate() {
        Open();
        platform::FileSyncer::SetHook(nullptr);
    }
    // Holds the syncs of files whose path ends with `suffix`.
    void Close(std::string suffix) {
        std::lock_guard lock(St().mutex);
        St().open = false;
        St().holdSuffix = std::move(suffix);
    }
    void Open() {
        {
            std::lock_guard lock(St().mutex);
            St().open = true;
        }
        St().changed.notify_all();
    }
    // The next sync of a file whose path ends with `suffix` fails with `error`.
    void FailNextWith(int error, std::string suffix) {
        std::lock_guard lock(St().mutex);
        St().failSuffix = std::move(suffix);
        St().failWith = error;
    }
    int held() const { return St().held; } // syncs waiting at the gate now
    // Until a sync waits at the gate (false after 10 s: none was asked for).
    bool AwaitHeld() {
        std::unique_lock lock(St().mutex);
        return St().changed.wait_for(lock, std::chrono::seconds(10), [] { return St().held > 0; });
    }
    int entered() const { return St().entered; } // syncs asked for so far, held or not

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        std::atomic<int> held{0}, entered{0};
        int failWith = 0;
        std::string failSuffix, holdSuffix;
    };
    static State& St() {
        static State s;
        return s;
    }
    static bool EndsWith(const std::string& path, const std::string& suffix) {
        return path.size() >= suffix.size() &&
               path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    static int Hook(int fd) {
        auto& s = St();
        std::error_code ec;
        std::string path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
        ++s.entered;
        std::unique_lock lock(s.mutex);
        if (!s.open && EndsWith(path, s.holdSuffix)) {
            ++s.held;
            s.changed.notify_all();
            s.changed.wait(lock, [&] { return s.open; });
            --s.held;
        }
        if (!s.failWith || ec || !EndsWith(path, s.failSuffix)) return 0;
        return std::exchange(s.failWith, 0);
    }
};

} // namespace mirel::test
