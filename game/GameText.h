#pragma once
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
}  // namespace GameText
