#include "game/LanguageSelection.h"

#include <string>

#include "lib/localization/LocalizationManager.h"

using KestovaLib::Scripts::Localization::LocalizationManager;

void LanguageSelection::SelectLanguage(int index) {
    auto& languages = LocalizationManager::Instance().GetLanguages();
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return;
    const std::string language = languages[static_cast<std::size_t>(index)];  // the set may touch the list
    LocalizationManager::SetCurrentLanguage(language);
}

void LanguageSelection::Describe(Engine::TypeInfo<LanguageSelection>& t) {
    t.Operation("SelectLanguage", &LanguageSelection::SelectLanguage);
}
