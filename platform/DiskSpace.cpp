/*
 * Keeps the names of the writers reported as failing in one set and derives the rest from it: an
 * episode lasts while the set is non-empty, and the events fire when it fills and when it empties.
 * RetryBackoff is separate and holds only times, so each instance paces its own attempts.
 */
#include "platform/DiskSpace.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Time.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace platform {

namespace {
struct State {
    std::set<std::string> failing;
    double lastLogged = -1e18;
    engine::Event<> onFull, onRecovered;
};
engine::ResetStatic<State> state;
std::atomic<int> injected{0}; // the disk stays full across an app restart; background writers read it
constexpr double kLogEvery = 60;
} // namespace

void DiskSpace::Failed(const std::string& writer, const std::string& message) {
    auto& s = state.Get();
    bool first = s.failing.empty();
    s.failing.insert(writer);
    double now = engine::Time::unscaledTime;
    if (first || now - s.lastLogged >= kLogEvery) {
        s.lastLogged = now;
        engine::Log::Error(message + (first ? " (kept in memory; retrying)" : " (still retrying)"));
    }
    // Raised after the insert, so a handler that asks Full() already gets true.
    if (first) s.onFull.Invoke();
}

void DiskSpace::Succeeded(const std::string& writer) {
    auto& s = state.Get();
    // A name that is not in the set ends here, so this may follow every good write. With two names
    // failing, the first recovery stops at the second test.
    if (!s.failing.erase(writer) || !s.failing.empty()) return;
    engine::Log::Info("Disk writes work again; what was kept in memory is saved.");
    s.lastLogged = -1e18;
    s.onRecovered.Invoke();
}

bool DiskSpace::Full() {
    return !state.Get().failing.empty();
}

engine::Event<>& DiskSpace::OnFull() {
    return state.Get().onFull;
}

engine::Event<>& DiskSpace::OnRecovered() {
    return state.Get().onRecovered;
}

void DiskSpace::InjectWriteError(int error) {
    injected = error;
}

int DiskSpace::InjectedWriteError() {
    return injected;
}

bool RetryBackoff::Due() const {
    return engine::Time::unscaledTime >= _next;
}

void RetryBackoff::Failed() {
    // Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as the cap cuts 64.
    _delay = _delay <= 0 ? 1 : std::min(60.0, _delay * 2);
    _next = engine::Time::unscaledTime + _delay;
}

} // namespace platform
