#pragma once
#include <cstdint>

namespace Engine {

// The one random source of the process. Our own generator (xoshiro128**) and our own mapping to
// ranges, so a seed gives the same game on every build and standard library.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform in [min, maxExclusive); min when the range is empty or reversed.
    static int Range(int min, int maxExclusive);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float Value();
    static std::uint32_t NextU32();
};

}  // namespace Engine
