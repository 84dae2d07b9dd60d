#pragma once
#include <optional>
#include <string_view>

namespace KestovaLib::Scripts::Localization {

// The platform's system-language names, in the platform's order and with its values.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

// The language of exactly this name (case matters), or nothing.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
std::string_view SystemLanguageName(SystemLanguage language);
// The language's two-letter code ("en", "es", "ru"; "zh" for each Chinese, "sh" for
// SerboCroatian), as services outside the game name languages; empty for Unknown.
std::string_view LanguageCode(SystemLanguage language);
// The language of a platform locale ("es_ES.UTF-8", "ru-RU", "en"), by its language code; none
// for an unknown code, "C" or "POSIX".
std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale);
// Registers the enumeration so scene data and the inspector can name its constants.
void RegisterSystemLanguage();

}  // namespace KestovaLib::Scripts::Localization
