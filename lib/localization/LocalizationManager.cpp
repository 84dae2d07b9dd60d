#include "lib/localization/LocalizationManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "lib/localization/internal/LocaleTable.h"

namespace KestovaLib::Scripts::Localization {

using Engine::Log;

std::string FormatArg::ToText(double d) { return fmt::format("{}", d); }

LocalizationManager::LocalizationManager() : _availableLanguages{"English"} {}

LocalizationManager& LocalizationManager::Instance() {
    if (!_instance) Initialize();
    return *_instance;
}

void LocalizationManager::Initialize() {
    if (_instance) return;
    Engine::GameObject* copy = nullptr;
    if (const Engine::Template* t = Engine::Resources::Load("LocalizationManager"))
        copy = Engine::Instantiate(*t);
    if (copy && !copy->GetComponent<LocalizationManager>()) {
        Log::Error("The LocalizationManager template holds no LocalizationManager");
        Engine::DestroyImmediate(copy);
        copy = nullptr;
    }
    if (!copy) {
        // Without its table the game still runs: every label resolves to the empty text, with
        // its error line, instead of the game stopping on a missing resource.
        copy = Engine::Runtime::Current().CreateObject("__LocalizationManager");
        copy->AddComponent<LocalizationManager>();
    }
    copy->SetName("__LocalizationManager");
    Engine::DontDestroyOnLoad(copy);
    _instance = copy->GetComponent<LocalizationManager>();
    SetCurrentLanguage(SystemLanguageName(GetCurrentLanguage()));
}

SystemLanguage LocalizationManager::GetCurrentLanguage() {
    // A number under the language key (only another tool writes one) reads as never saved.
    if (Engine::PlayerPrefs::HasKey(LanguagePrefKey) && !Engine::PlayerPrefs::HasString(LanguagePrefKey))
        Log::Warning(std::string("Saved key '") + LanguagePrefKey +
                     "' holds no text; reading it as missing, English");
    // Never chosen: the device's own language where the table has it, as a phone's game does.
    if (!Engine::PlayerPrefs::HasString(LanguagePrefKey))
        return LanguageOfLocale(Engine::Application::systemLocale).value_or(SystemLanguage::English);
    const std::string saved = Engine::PlayerPrefs::GetString(LanguagePrefKey, "English");
    return ParseSystemLanguage(saved).value_or(SystemLanguage::English);
}

void LocalizationManager::SetCurrentLanguage(std::string_view value) {
    const std::int32_t oldIndex = _currentLanguageIndex;
    LocalizationManager& manager = Instance();
    const auto& languages = manager._availableLanguages;
    std::size_t index = 0;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == value) {
            index = i;
            break;
        }
    // A manager with an empty list (never from our loader) keeps the name it was asked for.
    _currentLanguageKey = languages.empty() ? std::string(value) : languages[index];
    _currentLanguageIndex = static_cast<std::int32_t>(index);
    BuildDictionary(manager, index);
    Engine::PlayerPrefs::SetString(LanguagePrefKey, _currentLanguageKey);
    if (_currentLanguageIndex != oldIndex && OnLanguageChanged.HasSubscribers()) OnLanguageChanged.Invoke();
}

const std::string* LocalizationManager::Find(std::string_view key) {
    if (!_currentLanguageDictionary) return nullptr;
    const auto it = _currentLanguageDictionary->texts.find(key);
    return it == _currentLanguageDictionary->texts.end() ? nullptr : &it->second;
}

void LocalizationManager::BuildDictionary(const LocalizationManager& from, std::size_t index) {
    Dictionary d;
    d.texts.reserve(from._locales.size());
    d.order.reserve(from._locales.size());
    for (const LocaleData& row : from._locales) {
        // A row short of texts (possible only in hand-written data) reads as empty, never past
        // its end.
        std::string text =
            index < row.LocalesByLanguages.size() ? row.LocalesByLanguages[index] : std::string();
        auto [it, fresh] = d.texts.insert_or_assign(row.Key, std::move(text));
        if (fresh) d.order.push_back(row.Key);
    }
    _currentLanguageDictionary = std::move(d);
    ++_textsStamp;
}

std::vector<std::string> LocalizationManager::GetAllKeys() {
    if (!_currentLanguageDictionary) Initialize();
    if (!_currentLanguageDictionary) return {};
    return _currentLanguageDictionary->order;
}

std::string LocalizationManager::Resolve(std::string_view key) const {
    if (_currentLanguageDictionary) {
        auto it = _currentLanguageDictionary->texts.find(key);
        if (it != _currentLanguageDictionary->texts.end()) return it->second;
    }
    Log::Error("no such key in localization: " + std::string(key));
    return {};
}

std::string LocalizationManager::ResolveExisting(const std::string& key) const {
    if (_currentLanguageDictionary) {
        auto it = _currentLanguageDictionary->texts.find(key);
        if (it != _currentLanguageDictionary->texts.end()) return it->second;
    }
    throw std::out_of_range("the key '" + key + "' is not in the localization table");
}

std::string LocalizationManager::ResolveFormat(std::string_view key,
                                               std::initializer_list<FormatArg> args) const {
    return Format(key, Resolve(key), args.begin(), args.size());
}

std::string LocalizationManager::ResolveFormat(std::string_view key,
                                               const std::vector<FormatArg>& args) const {
    return Format(key, Resolve(key), args.data(), args.size());
}

// {index[,alignment]} placeholders with {{ and }} as braces. A translator's broken placeholder
// shows the text as written, with an error line, rather than failing the game.
std::string LocalizationManager::Format(std::string_view key, const std::string& text, const FormatArg* args,
                                        std::size_t count) {
    std::string out;
    out.reserve(text.size() + 16);
    auto broken = [&](const char* why) {
        Log::Error(fmt::format("bad format in localization: {} ({})", key, why));
        return text;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return broken("a lone '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string::npos) return broken("a '{' without '}'");
        const std::string_view placeholder(text.data() + i + 1, close - i - 1);
        std::size_t p = 0, index = 0;
        if (placeholder.empty() || placeholder[0] < '0' || placeholder[0] > '9')
            return broken("a placeholder without a number");
        while (p < placeholder.size() && placeholder[p] >= '0' && placeholder[p] <= '9' && index < 1000000)
            index = index * 10 + (placeholder[p++] - '0');
        long width = 0;
        bool left = false;
        if (p < placeholder.size() && placeholder[p] == ',') {
            ++p;
            if (p < placeholder.size() && placeholder[p] == '-') left = true, ++p;
            if (p >= placeholder.size()) return broken("an alignment without a number");
            while (p < placeholder.size() && placeholder[p] >= '0' && placeholder[p] <= '9' && width < 1000)
                width = width * 10 + (placeholder[p++] - '0');
        }
        if (p != placeholder.size()) return broken("an unknown placeholder form");
        if (index >= count) return broken("a placeholder beyond the arguments");
        const std::string& arg = args[index].Text();
        const std::size_t pad = static_cast<std::size_t>(width) > arg.size() ? width - arg.size() : 0;
        if (!left) out.append(pad, ' ');
        out += arg;
        if (left) out.append(pad, ' ');
        i = close;
    }
    return out;
}

void LocalizationManager::AddLocale(std::string locale, std::string engText) {
    _locales.push_back({std::move(locale), std::vector<std::string>(_availableLanguages.size(), engText)});
}

void LocalizationManager::ResetStatics() {
    _instance = nullptr;
    _currentLanguageKey.clear();
    _currentLanguageIndex = 0;
    _currentLanguageDictionary.reset();
    ++_textsStamp;  // never back to a value a label may have kept
    OnLanguageChanged = Utils::Event<>();
}

namespace {
// The table files a template's manager names, in its own data key.
void FindTableFiles(const Engine::Json& j, std::vector<std::string>& files) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            if (k == "_localesFiles" && v.is_array()) {
                for (const auto& f : v)
                    if (f.is_string()) files.push_back(f.get<std::string>());
            } else {
                FindTableFiles(v, files);
            }
        }
    } else if (j.is_array()) {
        for (const auto& v : j) FindTableFiles(v, files);
    }
}
}  // namespace

bool LocalizationManager::ReadAhead(const std::string& templateFile, std::size_t& next) {
    try {
        std::vector<std::string> files;
        FindTableFiles(Engine::SceneLoader::ParseFile(templateFile), files);
        if (next >= files.size()) return false;
        const std::string& name = files[next++];
        if (name.find('/') == std::string::npos && name.find("..") == std::string::npos)
            LocaleTable::Read((std::filesystem::path(templateFile).parent_path() / name).string());
        return true;
    } catch (const Engine::DataError&) {
        return false;  // the template's load says what is wrong, as it would without this
    }
}

void LocalizationManager::Describe(Engine::TypeInfo<LocalizationManager>& t) {
    t.Field("_availableLanguages", &LocalizationManager::_availableLanguages)
        .Field("_locales", &LocalizationManager::_locales)
        // The table as translators keep it: CSV files next to the data file that names them, one
        // per part of the game, with the same languages in the same order.
        .DataKey("_localesFiles",
                 [](LocalizationManager& m, const Engine::Json& j, Engine::LoadContext& ctx) {
                     if (!j.is_array() || j.empty()) ctx.Fail("expected a list of CSV file names");
                     const auto dir = std::filesystem::path(ctx.file).parent_path();
                     LocaleTable all;
                     std::unordered_map<std::string, std::string> keyFile;
                     for (const auto& entry : j) {
                         const std::string name =
                             entry.is_string() ? entry.get<std::string>() : std::string();
                         if (name.empty() || name.find('/') != std::string::npos ||
                             name.find("..") != std::string::npos)
                             ctx.Fail("expected CSV file names next to this file, without folders");
                         const std::string path = (dir / name).string();
                         LocaleTable t = LocaleTable::Read(path);
                         if (all.languages.empty()) all.languages = t.languages;
                         if (t.languages != all.languages)
                             throw Engine::DataError(path + ":1: the languages differ from those of " +
                                                     j[0].get<std::string>());
                         for (auto& row : t.locales) {
                             if (auto [it, fresh] = keyFile.emplace(row.Key, name); !fresh)
                                 throw Engine::DataError(path + ": the key '" + row.Key + "' is already in " +
                                                         it->second);
                             all.locales.push_back(std::move(row));
                         }
                     }
                     m._availableLanguages = std::move(all.languages);
                     m._locales = std::move(all.locales);
                 })
        .Static("_currentLanguageKey", &_currentLanguageKey)
        .Static("_currentLanguageIndex", &_currentLanguageIndex);
}

}  // namespace KestovaLib::Scripts::Localization
