#pragma once
#include <memory>
#include <string>

#include "app/Registration.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "game/GameSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/support/World.h"

// The game's two small test scenes (menu 0, game 1) on a store that outlives one run.
class GameWorld {
public:
    explicit GameWorld(std::string prefs = ":memory:", int scene = 0,
                       std::string assets = std::string(SC_TEST_DATA_DIR) + "/game")
        : _prefs(std::move(prefs)), _assets(std::move(assets)) {
        Start(scene);
    }
    ~GameWorld() { Stop(); }

    // A fresh program run on the same store.
    void Start(int scene) {
        Stop();
        RegisterAllTypes();
        GameSettings::Reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
        _world = std::make_unique<Engine::Testing::World>(R"({"objects":[]})", _prefs, _assets);
        _world->Rt().LoadSceneNow(scene);
    }
    void Stop() {
        _world.reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
    }

    Engine::Testing::World& W() { return *_world; }
    void Frames(int n, float dt = 1.0f / 60.0f) { _world->RunFrames(n, dt); }
    void Seconds(float s, float dt = 1.0f / 60.0f) { _world->RunSeconds(s, dt); }
    std::string Label(const char* name) { return _world->Get<Engine::Text>(name).text(); }
    float SliderValue(const char* name) { return _world->Get<Engine::Slider>(name).Value(); }
    bool Active(const char* name) { return _world->Find(name).ActiveSelf(); }
    template <class T>
    T& Get(const char* name) {
        return _world->Get<T>(name);
    }
    int SceneIndex() { return _world->Rt().ActiveScene().BuildIndex(); }

private:
    std::string _prefs;
    std::string _assets;
    std::unique_ptr<Engine::Testing::World> _world;
};
