#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "lib/localization/LocalizationManager.h"

// The texts that the game's code writes into labels, in the player's language. A key is a
// string made once (no allocation per lookup); `english` stands in where no table is loaded (a
// test scene) or the table lacks the key, so a label is never left blank.
namespace GameText {
inline std::string_view Get(std::string_view key, std::string_view english) {
    const std::string* text = KestovaLib::Scripts::Localization::LocalizationManager::Find(key);
    return text ? std::string_view(*text) : english;
}
// A key that a label shows every frame: the text found is kept until the texts are made again
// (a language set), so a polled label looks it up once per language, not once per frame.
class Key {
public:
    explicit Key(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    const std::string* Find() const {
        using KestovaLib::Scripts::Localization::LocalizationManager;
        if (_stamp != LocalizationManager::TextsStamp()) {
            _text = LocalizationManager::Find(_name);
            _stamp = LocalizationManager::TextsStamp();
        }
        return _text;
    }

private:
    std::string _name;
    mutable std::uint64_t _stamp = 0;
    mutable const std::string* _text = nullptr;
};
inline std::string_view Get(const Key& key, std::string_view english) {
    const std::string* text = key.Find();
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
