#pragma once
// Syncs a file to the disk on a thread of its own, so the frame thread never waits for the disk.
// The file's data must already be written (write(2)); a sync asked for while one is still queued
// is covered by it. Failures come back to the caller's thread through TakeError.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class FileSyncer {
public:
    FileSyncer() = default;
    ~FileSyncer(); // finishes the sync under way and the one queued
    FileSyncer(const FileSyncer&) = delete;
    FileSyncer& operator=(const FileSyncer&) = delete;

    // Queues an fdatasync of `fd` (a duplicate is taken, so the caller may close or replace it).
    // Returns the request's number: Synced(n) tells when everything written before it is durable.
    uint64_t Sync(int fd);
    bool Synced(uint64_t request) const;
    void Wait(); // until every request so far is done
    // The error (strerror) of the last failed sync since the previous call, or empty.
    std::string TakeError();

    // Syncs `fd` on the calling thread, as the syncer would (its hook included); 0 or the errno.
    static int SyncNow(int fd);

    // Called on the syncer's thread before each sync of `fd`; for tests that hold a sync back. A
    // non-zero result fails that sync with it as errno, as a full or failing disk would.
    static void SetHook(int (*hook)(int fd));

private:
    void Loop();

    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::thread _thread;
    int _queuedFd = -1;         // a duplicate, waiting to be synced
    uint64_t _requested = 0;    // the latest request number handed out
    uint64_t _queuedCovers = 0; // the request number the queued sync covers
    uint64_t _done = 0;         // every request up to this one is synced
    bool _running = false, _stopping = false;
    std::string _error;
};

} // namespace platform
