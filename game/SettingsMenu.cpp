#include "game/SettingsMenu.h"

#include "engine/Runtime.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/SoundEffects.h"
#include "lib/localization/LocalizationManager.h"

namespace {
const GameText::Key kOn{"settings.on"};
const GameText::Key kOff{"settings.off"};

void ShowSwitch(Engine::Text* label, bool on) {
    if (label) label->SetText(on ? GameText::Get(kOn, "On") : GameText::Get(kOff, "Off"));
}
}  // namespace

void SettingsMenu::Update() {
    ShowSwitch(_music, MainMenuSettings::Sound == 1);
    ShowSwitch(_effects, SoundEffects::Effects == 1);
    ShowSwitch(_vibration, SoundEffects::Vibration == 1);
}

void SettingsMenu::ToggleMusic() { MainMenuSettings::Sound = MainMenuSettings::Sound == 1 ? 0 : 1; }

void SettingsMenu::ToggleEffects() {
    if (Sounds) Sounds->ToggleEffects();
}

void SettingsMenu::ToggleVibration() {
    if (Sounds) Sounds->ToggleVibration();
}

void SettingsMenu::SelectLanguage(int index) {
    using KestovaLib::Scripts::Localization::LocalizationManager;
    auto& languages = LocalizationManager::Instance().GetLanguages();
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return;
    const std::string language = languages[static_cast<std::size_t>(index)];  // the set may touch the list
    LocalizationManager::SetCurrentLanguage(language);
}

void SettingsMenu::NewCareer() {
    if (!Game) return;
    Game->Save();
    MainMenuSettings::OpenNewGameOnStart = 1;
    Game->GoToMainMenu(0);
}

void SettingsMenu::Describe(Engine::TypeInfo<SettingsMenu>& t) {
    t.Field("Game", &SettingsMenu::Game)
        .Field("Sounds", &SettingsMenu::Sounds)
        .Field("_music", &SettingsMenu::_music)
        .Field("_effects", &SettingsMenu::_effects)
        .Field("_vibration", &SettingsMenu::_vibration)
        .Operation("ToggleMusic", &SettingsMenu::ToggleMusic)
        .Operation("ToggleEffects", &SettingsMenu::ToggleEffects)
        .Operation("ToggleVibration", &SettingsMenu::ToggleVibration)
        .Operation("SelectLanguage", &SettingsMenu::SelectLanguage)
        .Operation("NewCareer", &SettingsMenu::NewCareer);
}
