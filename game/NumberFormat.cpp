#include "game/NumberFormat.h"

#include <cmath>

namespace {
// Digits from the right into the end of the buffer; the magnitude in unsigned so the smallest
// value has one too.
std::string_view Write(long long value, NumberFormat::Buffer& out, bool grouped, int minDigits) {
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* end = out + NumberFormat::kBufferSize;
    char* p = end;
    int digits = 0;
    do {
        if (grouped && digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0 || digits < minDigits);
    if (negative) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}
}  // namespace

std::string_view NumberFormat::Grouped(long long value, Buffer& out) { return Write(value, out, true, 2); }

std::string_view NumberFormat::Grouped(double value, Buffer& out) {
    double r = std::round(value);  // half away from zero
    if (!(r == r)) r = 0;          // NaN shows as zero rather than garbage
    constexpr double kMax = 9.2e18;
    if (r > kMax) r = kMax;
    if (r < -kMax) r = -kMax;
    return Grouped(static_cast<long long>(r), out);
}

std::string_view NumberFormat::Plain(long long value, Buffer& out) { return Write(value, out, false, 1); }

namespace {
// The figure was written at the buffer's end, so there is always room before it for the sign.
std::string_view WithDollar(std::string_view figure, NumberFormat::Buffer& out) {
    char* start = out + (figure.data() - out) - 1;
    *start = '$';
    return {start, figure.size() + 1};
}
}  // namespace

std::string_view NumberFormat::Dollars(long long value, Buffer& out) {
    return WithDollar(Grouped(value, out), out);
}
std::string_view NumberFormat::Dollars(double value, Buffer& out) {
    return WithDollar(Grouped(value, out), out);
}
