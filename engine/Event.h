#pragma once
// A multicast event (the engine's UnityEvent and the runtime's event fields): listeners are called
// in subscription order; Invoke works on a copy, so listeners may subscribe or unsubscribe freely.
// Subscribing returns an id; unsubscribing takes it (lambdas have no identity to compare).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        int id = _nextId++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    // Returns false when the id is not subscribed.
    bool RemoveListener(int id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->first == id) {
                _listeners.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    bool HasListeners() const { return !_listeners.empty(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        auto copy = _listeners;
        for (auto& [id, l] : copy)
            if (l) l(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

} // namespace engine
