/*
 * Produces random numbers from four shared 32-bit words that each draw moves on. InitState spreads
 * one seed over them, and the ranges and floats are made from NextU32, so a call to one shifts
 * what the others return next. Without InitState the fixed starting words give the same sequence
 * in each run.
 */
#include "engine/Random.h"

namespace Engine {
namespace {
std::uint32_t g_s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Moves `x` on through the reference, so two calls in a row give different halves of the state.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x), b = SplitMix(x);
    g_s[0] = static_cast<std::uint32_t>(a);
    g_s[1] = static_cast<std::uint32_t>(a >> 32);
    g_s[2] = static_cast<std::uint32_t>(b);
    g_s[3] = static_cast<std::uint32_t>(b >> 32);
    if ((g_s[0] | g_s[1] | g_s[2] | g_s[3]) == 0) g_s[0] = 1;  // the all-zero state never leaves zero
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = Rotl(g_s[1] * 5, 7) * 9;
    const std::uint32_t t = g_s[1] << 9;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = Rotl(g_s[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Width computed in 64 bits: int's full range would overflow in 32.
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift mapping with rejection of the biased low zone (Lemire).
    std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * width;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    // Only a low half below the width can be biased, so the division is mostly skipped. For a
    // width of 6 the threshold is 2^32 mod 6 = 4: low halves 0 to 3 are drawn again, and the high
    // half gives 0 to 5.
    if (low < width) {
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - width) % width);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextU32()) * width;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float t = Value();
    // Rounding in the formula below could miss `max` by a little at t = 1, so the end is returned
    // as given.
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

}  // namespace Engine
