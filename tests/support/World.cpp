#include "tests/support/World.h"

#include <cmath>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/Recorder.h"

namespace Engine::Testing {

void ResetGlobals(std::uint64_t seed) {
    RegisterEngineTypes();
    RegisterTestTypes();
    TypeRegistry::ResetStatics();
    Input::Reset();
    Screen::Reset();
    Application::Reset();
    Random::InitState(seed);
    RegisterUiTypes();
}

World::World(std::string_view sceneJson, std::string prefsPath, std::string assetsDir) {
    ResetGlobals();
    _prefs = std::make_unique<PrefStore>(Sqlite::SaveFile(std::move(prefsPath)));
    _runtime = std::make_unique<Runtime>(_platform, *_prefs, std::move(assetsDir));
    _ui = std::make_unique<UiSystem>(*_runtime);
    _runtime->LoadSceneFromText(sceneJson, "test-scene.json");
}

World::~World() {
    _ui.reset();
    _runtime.reset();
    _prefs.reset();
}

void World::RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        _platform.Advance(dt);
        _runtime->RunFrame();
    }
}

void World::RunSeconds(float seconds, float dt) {
    RunFrames(static_cast<int>(std::ceil(seconds / dt - 1e-4)), dt);
}

GameObject& World::Find(std::string_view nameOrPath) const {
    std::string error;
    GameObject* o = _runtime->FindTarget(nameOrPath, error);
    if (!o) throw std::runtime_error(error);
    return *o;
}

}  // namespace Engine::Testing
