#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Sums on the game's int statics. Money and followers have no bound in the game's rules, so a
// sum that would leave the 32-bit range stops at its end instead of wrapping round.
namespace GameMath {

// A float as the game adds it to an int: truncated toward zero, clamped into range first.
inline std::int32_t ToInt(double value) {
    if (!(value == value)) return 0;
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

inline std::int32_t Add(std::int32_t value, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// How much more an int static can take before it reaches the top of its range.
inline std::int64_t Room(std::int32_t value) {
    return static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) - value;
}

// `value += amount` where amount is a float: truncated first, as the game does.
inline std::int32_t AddTruncated(std::int32_t value, double amount) { return Add(value, ToInt(amount)); }

}  // namespace GameMath
