#pragma once
// A thread of its own that runs one job at a time, started with the first job. The frame thread
// starts the next only once Idle() says the last is done, so nothing waits except Wait().
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join(); // after the job queued, if any
    }
    void Run(std::function<void()> job) {
        std::lock_guard lock(_mutex);
        _job = std::move(job);
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
        _wake.notify_all();
    }
    bool Idle() {
        std::lock_guard lock(_mutex);
        return !_job && !_running;
    }
    void Wait() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [&] { return !_job && !_running; });
    }

private:
    void Loop() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _job || _stopping; });
            if (!_job) return;
            auto job = std::move(_job);
            _job = nullptr;
            _running = true;
            lock.unlock();
            job();
            lock.lock();
            _running = false;
            _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::function<void()> _job;
    bool _running = false, _stopping = false;
    std::thread _thread;
};

} // namespace platform
