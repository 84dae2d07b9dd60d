// The peer engine's HUD on our runtime, as one whole program run: start-up, the scene, N frames
// headless on a virtual clock, then the same line the peer's scene prints.
//   sc_hud_peer --frames=3000
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "backends/headless/HeadlessPlatform.h"
#include "bench/peer/PolledHud.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

int main(int argc, char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    long frames = 3000;
    std::string scene = SC_HUD_SCENE;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("--frames=")) {
            char* end = nullptr;
            frames = std::strtol(argv[i] + 9, &end, 10);
            if (!end || *end || frames < 1) {
                std::fprintf(stderr, "--frames needs a count of 1 or more\n");
                return 2;
            }
        } else if (a.starts_with("--scene=")) {
            scene = std::string(a.substr(8));
        } else {
            std::fprintf(stderr, "usage: sc_hud_peer [--frames=N] [--scene=FILE]\n");
            return 2;
        }
    }
    std::ifstream in(scene);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", scene.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();

    using namespace Engine;
    Log::SetStderr(false);
    RegisterEngineTypes();
    RegisterUiTypes();
    Bench::PolledHud::Register();
    HeadlessPlatform platform;
    PrefStore prefs;
    Runtime runtime(platform, prefs, "");
    UiSystem ui(runtime);
    try {
        runtime.LoadSceneFromText(text.str(), scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    for (long f = 0; f < frames; ++f) {
        platform.Advance(1.0 / 60);
        runtime.RunFrame();
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    std::printf("frames=%ld us_per_frame=%g\n", frames, us / static_cast<double>(frames));
    return 0;
}
