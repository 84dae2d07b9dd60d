#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// Appends `in` to `out` as valid UTF-8 holding at most `maxChars` more characters: broken byte
// sequences become U+FFFD and control characters are dropped, so nothing a player types can
// break a label or a save. Returns the characters appended.
std::size_t AppendClean(std::string& out, std::string_view in, std::size_t maxChars);
// Characters (code points) in valid UTF-8.
std::size_t Count(std::string_view s);
// The start of the character that ends at `end` (a character boundary), or 0.
std::size_t PrevBoundary(std::string_view s, std::size_t end);
// The code point at byte `i` of valid or broken UTF-8 and its length in `len`; a broken byte
// reads as U+FFFD, one byte long.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& len);

}  // namespace Engine::Utf8
