#pragma once
// Writes of the embedded services that fail (a full disk, mostly). The first failure of an episode
// is logged and raises OnFull (the game shows a popup); while it lasts the log says so at most once
// a minute. Writers keep their data in memory and retry with RetryBackoff; the episode ends when
// every writer that failed has written again.
#include "engine/Event.h"

#include <string>

namespace platform {

class DiskSpace {
public:
    // `writer` names who failed ("database journal"); `message` is its error.
    static void Failed(const std::string& writer, const std::string& message);
    static void Succeeded(const std::string& writer);
    static bool Full();
    static engine::Event<>& OnFull();
    static engine::Event<>& OnRecovered();

    // Tests and the console: guarded writes fail with this errno (ENOSPC), 0 for none.
    static void InjectWriteError(int error);
    // The injected errno, or 0; writers call it before writing and fail with it.
    static int InjectedWriteError();
};

// Waits 1 s after a failure, doubling up to a minute; real (unscaled) time.
class RetryBackoff {
public:
    bool Due() const;
    void Failed();
    void Succeeded() { _delay = 0; _next = 0; }
    void Now() { _next = 0; } // the next attempt is due at once, the delay after it still grows
    bool Failing() const { return _delay > 0; }

private:
    double _delay = 0, _next = 0;
};

} // namespace platform
