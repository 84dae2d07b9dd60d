#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The main game scene's controller: the player's core state, the HUD, the day step, saving.
class Clock;

class Main : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Money = 0;
    static inline std::int32_t Coins = 0;
    static inline std::int32_t Food = 0;
    static inline float Energy = 0;
    static inline std::int32_t Followers = 0;
    static inline std::string ChanelName;
    static inline std::int32_t Difficult = 0;

    Engine::Text* _money = nullptr;
    Engine::Text* _coins = nullptr;
    Engine::Text* _followers = nullptr;
    Engine::Text* _chanelName = nullptr;
    Engine::Slider* _food = nullptr;
    Engine::Slider* _energy = nullptr;
    Engine::GameObject* SoundObject = nullptr;
    Engine::GameObject* LoadingScreen = nullptr;
    Engine::GameObject* BrowserWindow = nullptr;

    void Save();
    // The player's running state (money, followers, food, energy, the clock): every action that
    // pays or is paid writes it in the same frame as its own keys, so a crash keeps both or neither.
    static void SaveProgress();
    void NextDay();
    void OpenBrowser();
    void CloseBrowser();
    void GoToMainMenu(int Scene);
    void ToSleep();
    void WakeUp();
    void LoadingClose();
    void BrowserClose();

    bool IsAsleep() const { return Sleep == 1; }
    static void Describe(Engine::TypeInfo<Main>& t);

protected:
    void Start() override;
    void Update() override;

private:
    static inline Engine::Ref<Main> _current;  // the scene's controller, for SaveProgress
    int Sleep = 0;
    Clock* _clock = nullptr;  // on the same object; its time of day is saved with the rest
};
