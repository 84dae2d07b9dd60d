#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "lib/localization/LocalizationManager.h"

// The texts that the game's code writes into labels, in the player's language. A key is a
// string made once (no allocation per lookup); `english` stands in where no table is loaded (a
// test scene) or the table lacks the key, so a label is never left blank.
namespace GameText {
inline std::string_view Get(const std::string& key, std::string_view english) {
    const std::string* text = KestovaLib::Scripts::Localization::LocalizationManager::Find(key);
    return text ? std::string_view(*text) : english;
}
// A text of the table with its "{0}", "{1}"… filled in, written into the caller's buffer so a label
// that changes during play costs no allocation; what does not fit is cut at the buffer's end.
template <std::size_t N>
std::string_view Format(std::string_view format, std::initializer_list<std::string_view> args,
                        std::array<char, N>& out) {
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        for (char c : s)
            if (n < N) out[n++] = c;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '9') {
            const auto arg = static_cast<std::size_t>(format[i + 1] - '0');
            if (arg < args.size()) put(*(args.begin() + arg));
            i += 2;
            continue;
        }
        if (n < N) out[n++] = format[i];
    }
    return {out.data(), n};
}
}  // namespace GameText
