#pragma once
// Seedable uniform random source (the engine's Random). Not for secrets: see the crypto adapter.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive); // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
};

} // namespace engine
