#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

// The main menu: a new game, Continue, music on and off, and the developer's two pages.
class MainMenuSettings : public Engine::MonoBehaviour {
public:
    static inline std::int32_t DifficultLevel = 0;
    static inline std::string ProfileName;
    static inline std::int32_t Sound = 0;
    static inline std::int32_t SaveCheck = 0;
    // 1 when the game asked for a new career: the menu opens on the new game's card, whose own
    // question comes before a saved career is replaced.
    static inline std::int32_t OpenNewGameOnStart = 0;

    Engine::GameObject* StartNewGameMenu = nullptr;
    Engine::GameObject* ContinueButton = nullptr;
    std::vector<Engine::Button*> DifficultLevelButtons;  // difficulty 1, 2 and 3
    Engine::InputField* _chanelName = nullptr;           // the channel-name entry field
    Engine::GameObject* AudioSource = nullptr;
    Engine::GameObject* Buttons = nullptr;
    Engine::Button* StartGameButton = nullptr;        // the new game panel's start control
    Engine::GameObject* ReplaceSaveDialog = nullptr;  // asks before a new game replaces a save
    Engine::Text* _nameNote = nullptr;  // under the field: why the start waits, or that the name is full

    void StartNewGame1();
    void CloseNewGameMenu();
    void SelectDifficultLevel(int _level);
    void StartNewGame2(int SceneNumber);
    void ContinueTheGame();
    void ConfirmNewGame();  // the player agreed to replace the saved career
    void CancelNewGame();   // the player kept the saved career
    void SoundOn();
    void SoundOff();
    void OpenGooglePlayPage();
    void OpenTelegramPage();

    static void Describe(Engine::TypeInfo<MainMenuSettings>& t);

    // The name a channel gets from what was typed: spaces around it dropped.
    static std::string TrimmedName(std::string_view typed);

protected:
    void Start() override;
    void Update() override;

private:
    void BeginNewGame();
    int _newGameScene = 1;
    std::string _typedName;  // the field's text as last seen
    int _noteShown = -1;
    std::string _noteLanguage;  // which note is under the field: 0 none, 1 a name is needed, 2 full
};
