#include "game/MainMenuSettings.h"

#include "engine/Application.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/GameSettings.h"
#include "game/SavedKeys.h"
#include "lib/localization/LocalizationManager.h"

using Engine::PlayerPrefs;

void MainMenuSettings::Start() {
    DifficultLevel = 1;
    Sound = 1;
    // A career kept by an older build before its first Save still has its money in the store.
    SaveCheck =
        SavedKeys::LoadInt(SavedKeys::SaveCheck) != 0 || PlayerPrefs::HasKey(SavedKeys::Money) ? 1 : 0;
    if (OpenNewGameOnStart == 1) {
        OpenNewGameOnStart = 0;
        StartNewGame1();
    }
}

namespace {
// The byte length of a space at the front of `s` (ASCII and the common Unicode ones), or 0.
std::size_t SpaceAt(std::string_view s) {
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (s.size() >= 2 && c == 0xC2 && static_cast<unsigned char>(s[1]) == 0xA0) return 2;  // no-break space
    if (s.size() >= 3) {
        const unsigned char c1 = static_cast<unsigned char>(s[1]), c2 = static_cast<unsigned char>(s[2]);
        if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8D || c2 == 0xAF)) return 3;  // en to zero-width spaces
        if (c == 0xE2 && c1 == 0x81 && (c2 == 0x9F || c2 == 0xA0)) return 3;  // math space, word joiner
        if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                  // ideographic space
        if (c == 0xEF && c1 == 0xBB && c2 == 0xBF) return 3;                  // byte order mark
    }
    return 0;
}
std::size_t SpaceBefore(std::string_view s) {
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (SpaceAt(s.substr(s.size() - n)) == n) return n;
    return 0;
}
}  // namespace

std::string MainMenuSettings::TrimmedName(std::string_view typed) {
    while (std::size_t n = SpaceAt(typed)) typed.remove_prefix(n);
    while (std::size_t n = SpaceBefore(typed)) typed.remove_suffix(n);
    return std::string(typed);
}

void MainMenuSettings::Update() {
    if (_chanelName) {
        const std::string& typed = _chanelName->text();
        if (typed != _typedName) {  // trimmed only when the field changes: steady frames stay quiet
            _typedName = typed;
            ProfileName = TrimmedName(typed);
        }
    }
    // A channel needs a name the HUD can show; the note under the field says so, and says when the
    // name has reached its length.
    if (StartGameButton) StartGameButton->interactable = !ProfileName.empty();
    if (_nameNote && _chanelName) {
        const int limit = _chanelName->characterLimit;
        const int note = ProfileName.empty()                                                     ? 1
                         : limit > 0 && _chanelName->Length() >= static_cast<std::size_t>(limit) ? 2
                                                                                                 : 0;
        const std::string& language =
            KestovaLib::Scripts::Localization::LocalizationManager::CurrentLanguage();
        if (note != _noteShown || language != _noteLanguage) {
            _noteShown = note;
            _noteLanguage = language;
            const auto& texts = KestovaLib::Scripts::Localization::LocalizationManager::Instance();
            if (note == 1) _nameNote->SetText(texts.Resolve("newgame.name_needed"));
            if (note == 2) _nameNote->SetText(texts.ResolveFormat("newgame.name_full", {limit}));
            _nameNote->Owner().SetActive(note != 0);
        }
    }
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
    if (ProfileName.empty()) return;  // no visible name, no channel
    _newGameScene = SceneNumber;
    // A saved career is replaced only once the player says so.
    if (SaveCheck != 0 && ReplaceSaveDialog) {
        ReplaceSaveDialog->SetActive(true);
        return;
    }
    BeginNewGame();
}

void MainMenuSettings::ConfirmNewGame() {
    if (ReplaceSaveDialog) ReplaceSaveDialog->SetActive(false);
    BeginNewGame();
}

void MainMenuSettings::CancelNewGame() {
    if (ReplaceSaveDialog) ReplaceSaveDialog->SetActive(false);
}

void MainMenuSettings::BeginNewGame() {
    // Everything of the old career goes; the player's language is theirs, not the career's.
    using KestovaLib::Scripts::Localization::LocalizationManager;
    const std::string language = LocalizationManager::CurrentLanguage();
    PlayerPrefs::DeleteAll();
    if (!language.empty()) PlayerPrefs::SetString(LocalizationManager::LanguagePrefKey, language);
    PlayerPrefs::SetString(SavedKeys::ProfileName, ProfileName);
    SaveCheck = 0;
    Engine::SceneManager::LoadScene(_newGameScene);
}

void MainMenuSettings::ContinueTheGame() {
    // A continued game keeps the difficulty it was saved with: the main scene copies the menu's
    // selection into the difficulty in force every frame.
    if (PlayerPrefs::HasKey(SavedKeys::Difficult)) DifficultLevel = SavedKeys::LoadDifficulty();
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
        .Field("StartGameButton", &MainMenuSettings::StartGameButton)
        .Field("ReplaceSaveDialog", &MainMenuSettings::ReplaceSaveDialog)
        .Field("_nameNote", &MainMenuSettings::_nameNote)
        .Operation("StartNewGame1", &MainMenuSettings::StartNewGame1)
        .Operation("CloseNewGameMenu", &MainMenuSettings::CloseNewGameMenu)
        .Operation("SelectDifficultLevel", &MainMenuSettings::SelectDifficultLevel)
        .Operation("StartNewGame2", &MainMenuSettings::StartNewGame2)
        .Operation("ContinueTheGame", &MainMenuSettings::ContinueTheGame)
        .Operation("ConfirmNewGame", &MainMenuSettings::ConfirmNewGame)
        .Operation("CancelNewGame", &MainMenuSettings::CancelNewGame)
        .Operation("SoundOn", &MainMenuSettings::SoundOn)
        .Operation("SoundOff", &MainMenuSettings::SoundOff)
        .Operation("OpenGooglePlayPage", &MainMenuSettings::OpenGooglePlayPage)
        .Operation("OpenTelegramPage", &MainMenuSettings::OpenTelegramPage)
        .Static("DifficultLevel", &DifficultLevel)
        .Static("ProfileName", &ProfileName)
        .Static("Sound", &Sound)
        .Static("SaveCheck", &SaveCheck);
}
