// The game's own screens, as a player leaves them: the main game's HUD and a live stream, their
// frame headless, and their picture drawn by the software renderer at the reference resolution.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Registration.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SoftwareFrame.h"
#include "bench/Allocations.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSettings.h"
#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"

namespace {
using namespace Engine;

struct GameScreen {
    HeadlessPlatform platform;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<UiSystem> ui;

    explicit GameScreen(int scene) {
        Log::SetStderr(false);
        RegisterAllTypes();
        TypeRegistry::ResetStatics();
        Input::Reset();
        Screen::Reset();
        Application::Reset();
        Random::InitState(7);
        GameSettings::Reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
        MainMenuSettings::ProfileName = "Alpha";
        platform.SetScreenSize(1080, 1920);
        prefs = std::make_unique<PrefStore>();
        runtime = std::make_unique<Runtime>(platform, *prefs, SC_BENCH_ASSETS_DIR);
        ui = std::make_unique<UiSystem>(*runtime);
        runtime->LoadSceneNow(scene);
        Frames(120);
    }
    ~GameScreen() {
        ui.reset();
        runtime.reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform.Advance(1.0 / 60);
            runtime->RunFrame();
        }
    }
    void Tap(const char* name) {
        std::string error;
        GameObject* o = runtime->FindTarget(name, error);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) throw std::runtime_error("no button " + std::string(name) + ": " + error);
        b->Click();
    }
    // From the HUD into a live stream of the first game, a few seconds in.
    void GoLive() {
        Tap("StreamButton");
        Frames(60);
        Tap("StartStreamButton");
        Frames(180);
    }
};

// One frame per round. A frame in which nothing was shown, hidden, made or destroyed may not
// allocate: a player's phone runs thousands of them. (The HUD's hint at midnight, shown for the
// first time, wakes its label, which is no steady frame.)
void SteadyFrames(benchmark::State& state, GameScreen& g) {
    long allocations = 0;
    for (auto _ : state) {
        const long before = Bench::Allocations();
        const std::uint64_t tree = GameObject::HierarchyStamp();
        g.Frames(1);
        if (GameObject::HierarchyStamp() == tree) allocations += Bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}

void BM_MainGameFrame(benchmark::State& state) {
    GameScreen g(1);
    SteadyFrames(state, g);
}
BENCHMARK(BM_MainGameFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrame(benchmark::State& state) {
    GameScreen g(0);
    SteadyFrames(state, g);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// A stream lasts 15 s of game time: each round plays one more frame of it, its chat lines and
// the donation alert included.
void BM_LiveStreamFrame(benchmark::State& state) {
    GameScreen g(1);
    g.GoLive();
    SteadyFrames(state, g);
}
BENCHMARK(BM_LiveStreamFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);

void Draw(benchmark::State& state, GameScreen& g, bool live) {
    Sdl::SoftwareFrame frame;
    std::string error;
    for (int i = 0; i < 3; ++i)  // warm: labels, glyphs and corners rendered once
        if (!frame.Render(g.ui->BuildDrawList(), 1080, 1920, error))
            return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (live) {  // the audience, chat and timer move: the frame's list changes
            state.PauseTiming();
            g.Frames(1);
            state.ResumeTiming();
        }
        frame.Render(g.ui->LastDrawList(), 1080, 1920, error);
    }
    state.counters["commands"] = static_cast<double>(g.ui->LastDrawList().Size());
}

void BM_SoftwareRenderMainGame(benchmark::State& state) {
    GameScreen g(1);
    Draw(state, g, false);
}
BENCHMARK(BM_SoftwareRenderMainGame)->Unit(benchmark::kMillisecond);

void BM_SoftwareRenderLiveStream(benchmark::State& state) {
    GameScreen g(1);
    g.GoLive();
    Draw(state, g, true);
}
BENCHMARK(BM_SoftwareRenderLiveStream)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
