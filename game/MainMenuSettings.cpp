#include "game/MainMenuSettings.h"

#include "engine/Application.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/GameSettings.h"
#include "game/SavedKeys.h"

using Engine::PlayerPrefs;

void MainMenuSettings::Start() {
    DifficultLevel = 1;
    Sound = 1;
    SaveCheck = SavedKeys::LoadInt("SaveCheck");
}

void MainMenuSettings::Update() {
    if (_chanelName && ProfileName != _chanelName->text()) ProfileName = _chanelName->text();
    if (AudioSource) AudioSource->SetActive(Sound == 1);
    if (ContinueButton) ContinueButton->SetActive(SaveCheck != 0);
    for (std::size_t i = 0; i < DifficultLevelButtons.size() && i < 3; ++i)
        if (DifficultLevelButtons[i])
            DifficultLevelButtons[i]->interactable = DifficultLevel != static_cast<int>(i) + 1;
}

void MainMenuSettings::StartNewGame1() {
    if (StartNewGameMenu) StartNewGameMenu->SetActive(true);
    if (Buttons) Buttons->SetActive(false);
}

void MainMenuSettings::CloseNewGameMenu() {
    if (StartNewGameMenu) StartNewGameMenu->SetActive(false);
    if (Buttons) Buttons->SetActive(true);
}

void MainMenuSettings::SelectDifficultLevel(int _level) { DifficultLevel = _level; }

void MainMenuSettings::StartNewGame2(int SceneNumber) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("ProfileName", ProfileName);
    Engine::SceneManager::LoadScene(SceneNumber);
}

void MainMenuSettings::ContinueTheGame() {
    // A continued game keeps the difficulty it was saved with: the main scene copies the menu's
    // selection into the difficulty in force every frame.
    if (PlayerPrefs::HasKey("Difficult")) DifficultLevel = SavedKeys::LoadDifficulty();
    Engine::SceneManager::LoadScene(1);
}

void MainMenuSettings::SoundOn() { Sound = 1; }
void MainMenuSettings::SoundOff() { Sound = 0; }
void MainMenuSettings::OpenGooglePlayPage() {
    Engine::Application::OpenURL(GameSettings::Get().storePageUrl);
}
void MainMenuSettings::OpenTelegramPage() { Engine::Application::OpenURL(GameSettings::Get().socialPageUrl); }

void MainMenuSettings::Describe(Engine::TypeInfo<MainMenuSettings>& t) {
    t.Field("StartNewGameMenu", &MainMenuSettings::StartNewGameMenu)
        .Field("ContinueButton", &MainMenuSettings::ContinueButton)
        .Field("DifficultLevelButtons", &MainMenuSettings::DifficultLevelButtons, 3)
        .Field("_chanelName", &MainMenuSettings::_chanelName)
        .Field("AudioSource", &MainMenuSettings::AudioSource)
        .Field("Buttons", &MainMenuSettings::Buttons)
        .Operation("StartNewGame1", &MainMenuSettings::StartNewGame1)
        .Operation("CloseNewGameMenu", &MainMenuSettings::CloseNewGameMenu)
        .Operation("SelectDifficultLevel", &MainMenuSettings::SelectDifficultLevel)
        .Operation("StartNewGame2", &MainMenuSettings::StartNewGame2)
        .Operation("ContinueTheGame", &MainMenuSettings::ContinueTheGame)
        .Operation("SoundOn", &MainMenuSettings::SoundOn)
        .Operation("SoundOff", &MainMenuSettings::SoundOff)
        .Operation("OpenGooglePlayPage", &MainMenuSettings::OpenGooglePlayPage)
        .Operation("OpenTelegramPage", &MainMenuSettings::OpenTelegramPage)
        .Static("DifficultLevel", &DifficultLevel)
        .Static("ProfileName", &ProfileName)
        .Static("Sound", &Sound)
        .Static("SaveCheck", &SaveCheck);
}
