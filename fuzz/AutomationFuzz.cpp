// Any bytes as one automation request line against the real main menu: always one JSON answer,
// never a crash. Requests that only cost time (many frames, long waits) or write files are cut
// short here; the kill test and the soak run those.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/AdServices.h"
#include "app/Automation.h"
#include "app/Registration.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace {
struct Game {
    Game() {
        Engine::Log::SetStderr(false);
        RegisterAllTypes();
        Engine::TypeRegistry::ResetStatics();
        runtime.ValidateScenes();
        ads = std::make_unique<AdServices>(runtime, SC_ASSETS_DIR, ":memory:", 1, true);
        runtime.LoadSceneNow(0);
        driver.SetAdServices(ads.get());
    }
    Engine::PrefStore prefs;
    Engine::HeadlessPlatform platform;
    Engine::Runtime runtime{platform, prefs, SC_ASSETS_DIR};
    Engine::UiSystem ui{runtime};
    std::unique_ptr<AdServices> ads;
    Automation driver{runtime, platform, ui, prefs};
};

bool Costly(std::string_view line) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return false;
    const auto op = j.find("op");
    if (op == j.end() || !op->is_string()) return false;
    const std::string name = op->get<std::string>();
    if (name == "screenshot") return true;  // writes wherever it is told
    for (const char* key : {"count", "seconds"}) {
        const auto v = j.find(key);
        if (v != j.end() && v->is_number() && !(v->get<double>() <= 20)) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();
    std::string_view line(reinterpret_cast<const char*>(data), size);
    if (Costly(line)) return 0;
    const std::string answer = game->driver.Handle(line);
    // Exactly one line of JSON, whatever came in.
    if (answer.find('\n') != std::string::npos || !nlohmann::json::accept(answer)) __builtin_trap();
    Engine::Log::Drain();
    return 0;
}
