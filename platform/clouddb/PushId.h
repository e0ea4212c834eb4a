#pragma once
// Push keys: 20 characters of an ordered base-64 alphabet, 8 of time in milliseconds then 12
// random ones; within one millisecond the random part counts up, so keys always increase.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class PushId {
public:
    static constexpr const char* kAlphabet =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

    // random(n) returns a value in [0, n); empty: a seeded std::random_device stream.
    explicit PushId(std::function<uint32_t(uint32_t)> random = {});
    std::string Next(int64_t nowMs);

private:
    std::function<uint32_t(uint32_t)> _random;
    int64_t _lastMs = -1;
    std::array<uint8_t, 12> _lastRandom{};
};

} // namespace platform
