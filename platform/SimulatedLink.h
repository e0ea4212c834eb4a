#pragma once
// The simulated network between devices and the embedded services: work sent each way is held for
// the configured latency and only travels while the link is up and the device online. Nothing is
// lost while the link is down; it waits, in order.
#include "platform/EmbeddedServices.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

namespace platform {

class SimulatedLink {
public:
    using Work = std::function<void()>;

    int AddEndpoint();
    void RemoveEndpoint(int endpoint);
    void SetOnline(int endpoint, bool online);
    bool Connected(int endpoint) const;

    void SetState(LinkState state) { _state = state; }
    LinkState State() const { return _state; }
    void SetLatencyFrames(int frames) { _latencyFrames = frames < 0 ? 0 : frames; }
    void SetLatencySeconds(double seconds) { _latencySeconds = seconds < 0 ? 0 : seconds; }

    void SendUp(int endpoint, Work work) { Send(endpoint, true, std::move(work)); }
    void SendDown(int endpoint, Work work) { Send(endpoint, false, std::move(work)); }
    // Which service's data must be durable before a reply travels.
    enum Durable { kNone = 0, kDatabase = 1, kSignIn = 2, kAll = 3 };
    // A reply that confirms a write: it travels only once that service's data is durable.
    // A database confirmation also waits for the journal generation that holds its write.
    void SendConfirmation(int endpoint, Durable needs, Work work, uint64_t generation = 0) {
        Send(endpoint, false, std::move(work), needs, generation);
    }
    // Runs the ready work of one direction, across endpoints in the order it was sent. While a
    // service cannot make its data durable, its confirmations wait and the other replies go ahead.
    std::size_t DeliverUp() { return Deliver(true, kAll); }
    std::size_t DeliverDown(int durable = kAll, uint64_t durableGeneration = UINT64_MAX) {
        _durableGeneration = durableGeneration;
        return Deliver(false, durable);
    }
    // Messages that will travel without anyone reconnecting: waiting out latency on a connected
    // endpoint (what waits for a cut link, or for a full disk, does not count).
    std::size_t InFlight() const;

private:
    struct Message {
        uint64_t seq;
        int64_t readyFrame;
        double readyTime;
        Work work;
        int needs = kNone;
        uint64_t generation = 0;
    };
    struct Endpoint {
        bool online = true;
        std::deque<Message> up, down;
    };
    void Send(int endpoint, bool up, Work work, int needs = kNone, uint64_t generation = 0);
    bool Waits(const Message& m, int durable) const {
        return (m.needs & ~durable) != 0 || ((m.needs & kDatabase) && m.generation > _durableGeneration);
    }
    std::size_t Deliver(bool up, int durable);
    bool Ready(const Message& m) const;

    std::map<int, Endpoint> _endpoints;
    int _nextEndpoint = 1;
    uint64_t _nextSeq = 1;
    LinkState _state = LinkState::Up;
    int _latencyFrames = 0;
    double _latencySeconds = 0;
    int _durable = kAll; // as of the last delivery down
    uint64_t _durableGeneration = UINT64_MAX;
};

} // namespace platform
