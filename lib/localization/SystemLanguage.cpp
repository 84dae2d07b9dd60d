#include "lib/localization/SystemLanguage.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/TypeRegistry.h"

namespace KestovaLib::Scripts::Localization {
namespace {
constexpr std::array<std::string_view, 43> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown"};
static_assert(kNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);
// In the order of kNames.
constexpr std::array<std::string_view, 43> kCodes = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr",
    "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
    "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh", "zh", ""};
static_assert(kCodes.size() == kNames.size());
}  // namespace

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

std::string_view SystemLanguageName(SystemLanguage language) {
    const auto i = static_cast<std::size_t>(language);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

std::string_view LanguageCode(SystemLanguage language) {
    const auto i = static_cast<std::size_t>(language);
    return i < kCodes.size() ? kCodes[i] : std::string_view();
}

std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (code == "en") return SystemLanguage::English;
    if (code == "es") return SystemLanguage::Spanish;
    if (code == "ru") return SystemLanguage::Russian;
    return std::nullopt;
}

void RegisterSystemLanguage() {
    std::vector<std::pair<std::string, SystemLanguage>> constants;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        constants.emplace_back(std::string(kNames[i]), static_cast<SystemLanguage>(i));
    Engine::TypeRegistry::RegisterEnum("SystemLanguage", std::move(constants));
}

}  // namespace KestovaLib::Scripts::Localization
