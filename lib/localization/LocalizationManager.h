#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocaleData.h"
#include "lib/localization/SystemLanguage.h"
#include "lib/utils/Event.h"

namespace KestovaLib::Scripts::Localization {

// One argument of ResolveFormat, kept as the text it shows.
class FormatArg {
public:
    FormatArg(std::string_view s) : _text(s) {}
    FormatArg(const char* s) : _text(s ? s : "") {}
    FormatArg(const std::string& s) : _text(s) {}
    FormatArg(bool b) : _text(b ? "True" : "False") {}
    template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>) FormatArg(N n)
        : _text(ToText(n)) {}
    const std::string& Text() const { return _text; }

private:
    static std::string ToText(long long n) { return std::to_string(n); }
    static std::string ToText(unsigned long long n) { return std::to_string(n); }
    static std::string ToText(double d);
    template <class N>
    static std::string ToText(N n) {
        if constexpr (std::is_floating_point_v<N>)
            return ToText(static_cast<double>(n));
        else if constexpr (std::is_signed_v<N>)
            return ToText(static_cast<long long>(n));
        else
            return ToText(static_cast<unsigned long long>(n));
    }
    std::string _text;
};

// Holds the game's locale table, picks the current language, remembers it in the preference store
// and turns keys into texts of that language. Created on first use from the "LocalizationManager"
// template and kept across scene loads.
class LocalizationManager : public Engine::MonoBehaviour {
public:
    static constexpr const char* LanguagePrefKey = "LanguagePref";

    LocalizationManager();

    static LocalizationManager& Instance();
    static void Initialize();

    static const std::string& CurrentLanguage() { return _currentLanguageKey; }
    static void SetCurrentLanguage(std::string_view value);
    static SystemLanguage GetCurrentLanguage();

    // Raised when the language index changes.
    static inline ::KestovaLib::Utils::Event<> OnLanguageChanged;

    static std::vector<std::string> GetAllKeys();
    // For a start in steps: reads one more of the table files that the template `templateFile`
    // names, ahead of the template's own load, which then finds it parsed; `next` counts them.
    // False, reading nothing, once none is left. What cannot be read or parsed is left for that
    // load to report.
    static bool ReadAhead(const std::string& templateFile, std::size_t& next);

    std::string Resolve(std::string_view key) const;
    // The text of `key` in the current language, or null before a language is set or when the
    // table lacks the key. No log line and no allocation, so code can show it every frame; the
    // text holds until the language is set again.
    static const std::string* Find(std::string_view key);
    // Moves whenever the texts are made again (every language set, and a reset): a text found at
    // one stamp still holds while it stays, so a label polled every frame looks it up only then.
    static std::uint64_t TextsStamp() { return _textsStamp; }
    // The text of the key named like the value. A name the table lacks is an error for the caller.
    template <class E>
    requires std::is_enum_v<E> std::string Resolve(E key)
    const {
        const Engine::EnumDesc* d = Engine::EnumTraits<E>::desc;
        const auto* c = d ? d->FindValue(static_cast<int>(key)) : nullptr;
        if (!c) throw std::out_of_range("this enumeration value has no name to look up in localization");
        return ResolveExisting(c->first);
    }
    // The resolved text as a format: {0}, {1}, ... (optionally {0,width} or {0,-width}) are
    // replaced by the arguments' texts; {{ and }} stand for braces.
    std::string ResolveFormat(std::string_view key, std::initializer_list<FormatArg> args) const;
    std::string ResolveFormat(std::string_view key, const std::vector<FormatArg>& args) const;

    // The live list, not a copy.
    std::vector<std::string>& GetLanguages() { return _availableLanguages; }
    const std::vector<std::string>& GetLanguages() const { return _availableLanguages; }
    // The locale table as the template gave it, with the rows AddLocale appended.
    const std::vector<LocaleData>& Locales() const { return _locales; }
    void AddLocale(std::string locale, std::string engText);

    // Every static back to its program-start state (tests, which start many games in one process).
    static void ResetStatics();
    static void Describe(Engine::TypeInfo<LocalizationManager>& t);

    // The composite format on its own: {index[,alignment]} placeholders, {{ and }} for braces.
    // `key` only names the text in the error line of a broken placeholder.
    static std::string Format(std::string_view key, const std::string& text, const FormatArg* args,
                              std::size_t count);

private:
    std::string ResolveExisting(const std::string& key) const;

    // The template's data: the offered languages in order, and the table.
    std::vector<std::string> _availableLanguages;
    std::vector<LocaleData> _locales;
    static void BuildDictionary(const LocalizationManager& from, std::size_t index);

    // Key -> text in the current language, and the keys in table order. Absent until the first
    // language is set.
    // Keys are found by view, without building a string for the lookup.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Dictionary {
        std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> texts;
        std::vector<std::string> order;
    };

    static inline Engine::Ref<LocalizationManager> _instance;
    static inline std::string _currentLanguageKey;
    static inline std::int32_t _currentLanguageIndex = 0;
    static inline std::optional<Dictionary> _currentLanguageDictionary;
    static inline std::uint64_t _textsStamp = 1;
};

}  // namespace KestovaLib::Scripts::Localization
