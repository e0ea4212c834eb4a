/*
 * Runs fdatasync on a worker thread that is started at the first need, with one slot for a waiting
 * request. Sync fills the slot with a duplicated descriptor; Loop empties it, syncs without the
 * lock and records the outcome, which Synced, Wait and TakeError then read. The members that
 * change are guarded by _mutex, while the hook is a process-wide atomic.
 */
#include "platform/FileSyncer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {
std::atomic<int (*)(int)> syncHook{nullptr};
}

void FileSyncer::SetHook(int (*hook)(int)) {
    syncHook = hook;
}

int FileSyncer::SyncNow(int fd) {
    auto hook = syncHook.load();
    if (int why = hook ? hook(fd) : 0) return why;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

FileSyncer::~FileSyncer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    if (_queuedFd >= 0) ::close(_queuedFd);
}

uint64_t FileSyncer::Sync(int fd) {
    std::unique_lock lock(_mutex);
    uint64_t request = ++_requested;
    if (_queuedFd >= 0) {
        // Not started yet: it will see this data too.
        _queuedCovers = request;
        return request;
    }
    _queuedFd = ::dup(fd);
    if (_queuedFd < 0) {
        // Without a duplicate the sync happens here rather than not at all.
        lock.unlock();
        int why = ::fdatasync(fd) == 0 ? 0 : errno;
        lock.lock();
        if (why)
            _error = std::strerror(why);
        else
            _done = std::max(_done, request); // covers what earlier requests wrote too
        return request;
    }
    _queuedCovers = request;
    if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    lock.unlock();
    _wake.notify_one();
    return request;
}

bool FileSyncer::Synced(uint64_t request) const {
    std::lock_guard lock(_mutex);
    return _done >= request;
}

void FileSyncer::Wait() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return _queuedFd < 0 && !_running; });
}

std::string FileSyncer::TakeError() {
    std::lock_guard lock(_mutex);
    return std::exchange(_error, std::string());
}

void FileSyncer::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _queuedFd >= 0 || _stopping; });
        // The wait has ended, so an empty slot here means stopping; a sync queued before the stop
        // still runs first.
        if (_queuedFd < 0) return;
        // The slot is emptied before the lock is released because a sync under way may miss data
        // written after it began. While request 1 runs, request 2 takes the slot and request 3
        // joins it, leaving _queuedCovers at 3.
        int fd = std::exchange(_queuedFd, -1);
        uint64_t covers = _queuedCovers;
        _running = true;
        lock.unlock();
        int why = SyncNow(fd);
        ::close(fd);
        lock.lock();
        _running = false;
        // A failure leaves _done where it was, so Synced stays false for these requests until a
        // later sync succeeds.
        if (why)
            _error = std::strerror(why);
        else
            _done = std::max(_done, covers);
        _idle.notify_all();
    }
}

} // namespace platform
