/*
 * Builds time-ordered push keys, carrying the last millisecond and its random digits from call to
 * call so that each key sorts after the one before.
 */
#include "platform/clouddb/PushId.h"

#include <memory>
#include <random>

namespace platform {

PushId::PushId(std::function<uint32_t(uint32_t)> random) : _random(std::move(random)) {
    if (!_random) {
        auto gen = std::make_shared<std::mt19937>(std::random_device{}());
        _random = [gen](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(*gen); };
    }
}

std::string PushId::Next(int64_t nowMs) {
    if (nowMs < _lastMs) nowMs = _lastMs; // a clock stepping back must not break the order
    bool sameMs = nowMs == _lastMs;
    _lastMs = nowMs;
    std::string id(20, '-');
    int64_t t = nowMs;
    // Filled from the right, so the most significant digit comes first and text order follows
    // time: 65 ends in "00", 64 in "0-".
    for (int i = 7; i >= 0; --i) {
        id[i] = kAlphabet[t % 64];
        t /= 64;
    }
    if (!sameMs) {
        for (auto& r : _lastRandom)
            r = uint8_t(_random(64));
    } else {
        // Adds one with carry from the last digit: an ending of 5, 63 becomes 6, 0.
        int i = 11;
        while (i >= 0 && _lastRandom[i] == 63)
            _lastRandom[i--] = 0;
        if (i < 0) return Next(nowMs + 1); // the random part ran out: borrow the next millisecond
        _lastRandom[i]++;
    }
    for (int i = 0; i < 12; ++i)
        id[8 + i] = kAlphabet[_lastRandom[i]];
    return id;
}

} // namespace platform
