#include "game/NumberFormat.h"

#include <cmath>
#include <cstring>
#include <string>

#include "game/GameText.h"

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

namespace {
const GameText::Key kThousands{"number.thousands"};
const GameText::Key kMillions{"number.millions"};
const GameText::Key kBillions{"number.billions"};

// `value` in units of `unit` with one decimal, cut toward zero, then the unit's text.
std::string_view Shortened(long long value, NumberFormat::Buffer& out, bool dollars) {
    const bool negative = value < 0;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    unsigned long long unit = 1'000;
    std::string_view name = GameText::Get(kThousands, "K");
    if (magnitude >= 1'000'000'000ull) {
        unit = 1'000'000'000ull;
        name = GameText::Get(kBillions, "B");
    } else if (magnitude >= 1'000'000ull) {
        unit = 1'000'000ull;
        name = GameText::Get(kMillions, "M");
    }
    const unsigned long long tenths = magnitude / (unit / 10);
    NumberFormat::Buffer whole;
    const std::string_view digits = NumberFormat::Grouped(static_cast<long long>(tenths / 10), whole);
    std::size_t n = 0;
    auto put = [&](std::string_view part) {
        const std::size_t room = NumberFormat::kBufferSize - 1 - n;
        const std::size_t len = part.size() < room ? part.size() : room;
        std::memcpy(out + n, part.data(), len);
        n += len;
    };
    if (negative) put("-");
    if (dollars) put("$");
    // One digit is enough before the point: "2.1B", not "02.1B".
    put(tenths / 10 < 10 ? digits.substr(digits.size() - 1) : digits);
    const char decimal[2] = {'.', static_cast<char>('0' + tenths % 10)};
    put({decimal, 2});
    put(name);
    return {out, n};
}
}  // namespace

std::string_view NumberFormat::Fitted(long long value, Buffer& out) {
    if (value > -kShortFrom && value < kShortFrom) return Grouped(value, out);
    return Shortened(value, out, false);
}

std::string_view NumberFormat::FittedDollars(long long value, Buffer& out) {
    if (value > -kShortFrom && value < kShortFrom) return Dollars(value, out);
    return Shortened(value, out, true);
}
