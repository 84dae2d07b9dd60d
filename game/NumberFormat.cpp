#include "game/NumberFormat.h"

#include <cmath>
#include <limits>

std::string_view NumberFormat::Grouped(long long value, Buffer& out) {
    // Digits from the right; the magnitude in unsigned so the smallest value has one too.
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* end = out + kBufferSize;
    char* p = end;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0 || digits < 2);
    if (negative) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}

std::string_view NumberFormat::Grouped(double value, Buffer& out) {
    double r = std::round(value);  // half away from zero
    if (!(r == r)) r = 0;          // NaN shows as zero rather than garbage
    constexpr double kMax = 9.2e18;
    if (r > kMax) r = kMax;
    if (r < -kMax) r = -kMax;
    return Grouped(static_cast<long long>(r), out);
}

std::string_view NumberFormat::Plain(long long value, Buffer& out) {
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* end = out + kBufferSize;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}
