#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "backends/headless/HeadlessPlatform.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace Engine::Testing {

// Every global of the runtime back to its program-start state.
void ResetGlobals(std::uint64_t seed = 1);

// A small running game for a test: a headless platform, an in-memory store (or a file), and one
// scene built from JSON text.
class World {
public:
    explicit World(std::string_view sceneJson = R"({"objects":[]})",
                   std::string prefsPath = ":memory:", std::string assetsDir = "");
    ~World();

    void RunFrames(int count, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until `seconds` of virtual time have passed.
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

    GameObject& Find(std::string_view nameOrPath) const;
    template <class T>
    T& Get(std::string_view nameOrPath) const {
        T* c = Find(nameOrPath).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + std::string(nameOrPath));
        return *c;
    }

    Runtime& Rt() { return *_runtime; }
    PrefStore& Prefs() { return *_prefs; }
    HeadlessPlatform& Platform() { return _platform; }
    UiSystem& Ui() { return *_ui; }

private:
    HeadlessPlatform _platform;
    std::unique_ptr<PrefStore> _prefs;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<UiSystem> _ui;
};

}  // namespace Engine::Testing
