#pragma once
#include <cstdint>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The settings page: music, sound effects and vibration switched on and off, the language, and
// the way to a new career (the menu's own question comes before anything is replaced).
class Main;
class SoundEffects;

class SettingsMenu : public Engine::MonoBehaviour {
public:
    Main* Game = nullptr;            // scene data: the career to save on the way to a new one
    SoundEffects* Sounds = nullptr;  // scene data
    Engine::Text* _music = nullptr;  // "On" or "Off" beside each switch
    Engine::Text* _effects = nullptr;
    Engine::Text* _vibration = nullptr;

    void ToggleMusic();
    void ToggleEffects();
    void ToggleVibration();
    void SelectLanguage(int index);
    // Saves the career as it stands and goes to the menu with the new game's card open.
    void NewCareer();

    static void Describe(Engine::TypeInfo<SettingsMenu>& t);

protected:
    void Update() override;
};
