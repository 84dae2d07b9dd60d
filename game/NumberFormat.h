#pragma once
#include <cstddef>
#include <string_view>

// Numbers as the player reads them: at least two digits, thousands grouped ("07", "1,234,567",
// "-05"). Written into the caller's buffer, so a label can be refreshed every frame without
// touching the heap.
class NumberFormat {
public:
    static constexpr std::size_t kBufferSize = 32;
    using Buffer = char[kBufferSize];

    static std::string_view Grouped(long long value, Buffer& out);
    // Rounded half away from zero first.
    static std::string_view Grouped(double value, Buffer& out);
    static std::string_view Plain(long long value, Buffer& out);
    // Money as the player reads it: "$" before the grouped figure ("$00", "$1,234,567", "$-05").
    static std::string_view Dollars(long long value, Buffer& out);
    static std::string_view Dollars(double value, Buffer& out);

    // A figure as a label shows it: grouped below kShortFrom, above it shortened with a unit of
    // the player's language and one decimal, cut rather than rounded ("2.1B", "$12.3M"), so
    // every figure the game can reach fits the boxes made for "$1,234,567".
    static constexpr long long kShortFrom = 10'000'000;
    static std::string_view Fitted(long long value, Buffer& out);
    static std::string_view FittedDollars(long long value, Buffer& out);
};
