/*
 * Holds messages in two queues per endpoint, up and down, until their delay has passed and the
 * endpoint is connected. Send stamps each one with a sequence number and the frame and time at
 * which it becomes ready; Deliver then runs the lowest-numbered eligible message across endpoints
 * until none is left.
 */
#include "platform/SimulatedLink.h"

#include "engine/Time.h"

namespace platform {

int SimulatedLink::AddEndpoint() {
    int id = _nextEndpoint++;
    // Indexing creates the endpoint, online and with empty queues.
    _endpoints[id];
    return id;
}

void SimulatedLink::RemoveEndpoint(int endpoint) {
    _endpoints.erase(endpoint);
}

void SimulatedLink::SetOnline(int endpoint, bool online) {
    auto it = _endpoints.find(endpoint);
    if (it != _endpoints.end()) it->second.online = online;
}

bool SimulatedLink::Connected(int endpoint) const {
    auto it = _endpoints.find(endpoint);
    return _state == LinkState::Up && it != _endpoints.end() && it->second.online;
}

void SimulatedLink::Send(int endpoint, bool up, Work work, int needs, uint64_t generation) {
    auto it = _endpoints.find(endpoint);
    if (it == _endpoints.end()) return;
    Message m{_nextSeq++,
              engine::Time::frameCount + _latencyFrames,
              engine::Time::unscaledTime + _latencySeconds,
              std::move(work),
              needs,
              generation};
    (up ? it->second.up : it->second.down).push_back(std::move(m));
}

std::size_t SimulatedLink::InFlight() const {
    std::size_t count = 0;
    for (auto& [id, ep] : _endpoints)
        if (Connected(id)) {
            count += ep.up.size();
            for (auto& m : ep.down)
                count += !Waits(m, _durable);
        }
    return count;
}

bool SimulatedLink::Ready(const Message& m) const {
    // Both delays must have passed; the small margin absorbs rounding in the summed times.
    return engine::Time::frameCount >= m.readyFrame && engine::Time::unscaledTime + 1e-9 >= m.readyTime;
}

std::size_t SimulatedLink::Deliver(bool up, int durable) {
    // Remembered so that InFlight can leave out the replies that are still waiting for durable
    // data.
    if (!up) _durable = durable;
    std::size_t count = 0;
    for (;;) {
        // The oldest ready message of any connected endpoint goes first.
        std::deque<Message>* best = nullptr;
        std::size_t bestAt = 0;
        for (auto& [id, ep] : _endpoints) {
            auto& q = up ? ep.up : ep.down;
            if (!Connected(id)) continue;
            std::size_t at = 0;
            // Only messages waiting for durability are passed over. With a database confirmation
            // first and a plain reply second, durable = kSignIn gives at = 1; if that reply is not
            // ready, nothing behind it is tried.
            while (at < q.size() && Waits(q[at], durable))
                ++at;
            if (at == q.size() || !Ready(q[at])) continue;
            if (!best || q[at].seq < (*best)[bestAt].seq) {
                best = &q;
                bestAt = at;
            }
        }
        if (!best) return count;
        // Taken out of the queue before it runs, since the work may change the queues; the search
        // then starts afresh.
        Work work = std::move((*best)[bestAt].work);
        best->erase(best->begin() + std::ptrdiff_t(bestAt));
        ++count;
        if (work) work(); // may send more, or remove endpoints
    }
}

} // namespace platform
