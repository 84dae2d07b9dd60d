#include "game/ChoiceMarks.h"

#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"

using KestovaLib::Scripts::Localization::LocalizationManager;

std::int32_t ChoiceMarks::Current() const {
    switch (Of) {
        case Kind::Music:
            return MainMenuSettings::Sound == 1 ? 0 : 1;  // the "on" control first
        case Kind::Language: {
            const auto& languages = LocalizationManager::Instance().GetLanguages();
            const std::string& current = LocalizationManager::CurrentLanguage();
            for (std::size_t i = 0; i < languages.size(); ++i)
                if (languages[i] == current) return static_cast<std::int32_t>(i);
            return -1;
        }
    }
    return -1;
}

void ChoiceMarks::Update() {
    const std::int32_t current = Current();
    for (std::size_t k = 0; k < Marks.size(); ++k)
        if (Marks[k]) Marks[k]->SetActive(current == FirstChoice + static_cast<std::int32_t>(k));
}

void ChoiceMarks::Describe(Engine::TypeInfo<ChoiceMarks>& t) {
    t.Field("Of", &ChoiceMarks::Of)
        .Field("FirstChoice", &ChoiceMarks::FirstChoice)
        .Field("Marks", &ChoiceMarks::Marks);
}
