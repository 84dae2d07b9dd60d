// Any bytes as a scene or template file: the loader either builds the objects or stops with one
// DataError; it never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/Registration.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace {
struct Game {
    Game() {
        Engine::Log::SetStderr(false);
        RegisterAllTypes();
        Engine::TypeRegistry::ResetStatics();
    }
    Engine::PrefStore prefs;
    Engine::HeadlessPlatform platform;
    Engine::Runtime runtime{platform, prefs, SC_ASSETS_DIR};
    Engine::UiSystem ui{runtime};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();  // one runtime for the whole run, as in the program
    (void)game;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Named as a template beside the real ones, so a locale table it names is found there.
    const std::string file = std::string(SC_ASSETS_DIR) + "/templates/Fuzzed.json";
    try {
        Engine::Scene staging(-1, "staging");
        Engine::SceneLoader::Build(Engine::SceneLoader::ParseText(text, file), file, staging);
    } catch (const Engine::DataError&) {
    }
    Engine::Log::Drain();
    return 0;
}
