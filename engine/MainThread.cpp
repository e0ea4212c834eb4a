/*
 * Keeps a mutex-guarded list of callbacks that any thread may append to and that Drain runs in
 * posting order.
 */
#include "engine/MainThread.h"

#include "engine/Log.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
} // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mutex());
        // Swapping empties the queue in one step and lets the work run unlocked, so a callback may
        // itself call Post without deadlocking.
        batch.swap(Queue());
    }
    for (auto& work : batch) {
        // Caught per item, so one failing callback doesn't drop the rest.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception(std::string_view("unknown exception in main-thread work"));
        }
    }
}

size_t MainThread::Pending() {
    std::lock_guard lock(Mutex());
    return Queue().size();
}

void MainThread::Clear() {
    std::lock_guard lock(Mutex());
    Queue().clear();
}

} // namespace engine
