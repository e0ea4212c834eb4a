#pragma once
// A process-wide event whose subscriber list is an immutable list replaced by compare-and-swap of
// the event's list pointer, so subscribing and unsubscribing take no lock of ours (the standard
// library guards the shared pointer itself). Raising works on the list as it was when the raise began: a
// subscriber may subscribe or unsubscribe others while it runs. A subscriber added twice is called
// twice. Subscribing returns an id; unsubscribing takes it. A process-wide event is cleared by the
// engine's reset; one that is a member of an object lives and dies with its owner instead.
#include "engine/Reset.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kovalto {

enum class HubEventLifetime { Process, Owner };

template <class Payload> class HubEvent {
public:
    using Handler = std::function<void(const std::shared_ptr<Payload>&)>;

    explicit HubEvent(HubEventLifetime lifetime = HubEventLifetime::Process)
        : _resetRegistered(lifetime == HubEventLifetime::Owner), _lifetime(lifetime) {}

    int Subscribe(Handler handler) {
        int id = _nextId.fetch_add(1);
        Update([&](List& list) { list.emplace_back(id, handler); });
        if (!_resetRegistered.exchange(true)) engine::ResetHooks::Add([this] { Clear(); });
        return id;
    }
    // Returns false when the id is not subscribed.
    bool Unsubscribe(int id) {
        bool found = false;
        Update([&](List& list) {
            found = false;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->first == id) {
                    list.erase(it);
                    found = true;
                    break;
                }
        });
        return found;
    }
    void Raise(const std::shared_ptr<Payload>& payload) const {
        auto list = _list.load();
        if (!list) return;
        for (auto& [id, handler] : *list)
            if (handler) handler(payload);
    }
    size_t Count() const {
        auto list = _list.load();
        return list ? list->size() : 0;
    }
    void Clear() {
        _list.store(nullptr);
        _resetRegistered.store(_lifetime == HubEventLifetime::Owner);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;

    template <class F> void Update(F change) {
        auto old = _list.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            change(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (_list.compare_exchange_weak(old, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> _list;
    std::atomic<int> _nextId{1};
    std::atomic<bool> _resetRegistered{false};
    HubEventLifetime _lifetime = HubEventLifetime::Process;
};

} // namespace Kovalto
