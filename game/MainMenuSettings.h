#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

// The main menu: a new game, Continue, music on and off, and the developer's two pages.
class MainMenuSettings : public Engine::MonoBehaviour {
public:
    static inline std::int32_t DifficultLevel = 0;
    static inline std::string ProfileName;
    static inline std::int32_t Sound = 0;
    static inline std::int32_t SaveCheck = 0;

    Engine::GameObject* StartNewGameMenu = nullptr;
    Engine::GameObject* ContinueButton = nullptr;
    std::vector<Engine::Button*> DifficultLevelButtons;  // difficulty 1, 2 and 3
    Engine::InputField* _chanelName = nullptr;           // the channel-name entry field
    Engine::GameObject* AudioSource = nullptr;
    Engine::GameObject* Buttons = nullptr;

    void StartNewGame1();
    void CloseNewGameMenu();
    void SelectDifficultLevel(int _level);
    void StartNewGame2(int SceneNumber);
    void ContinueTheGame();
    void SoundOn();
    void SoundOff();
    void OpenGooglePlayPage();
    void OpenTelegramPage();

    static void Describe(Engine::TypeInfo<MainMenuSettings>& t);

protected:
    void Start() override;
    void Update() override;
};
