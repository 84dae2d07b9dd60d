// The game's own screens, as a player leaves them: the main game's HUD and a live stream, their
// frame headless, and their picture drawn by the software renderer at the reference resolution.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Registration.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/DrawListRenderer.h"
#include "backends/sdl/Fonts.h"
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
#include "engine/ui/Damage.h"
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

    explicit GameScreen(int scene, int width = 1080, int height = 1920) {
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
        platform.SetScreenSize(width, height);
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
    // From the first day's HUD to the next morning's, its card read: only the stream control
    // pulses there (the first day's hint is gone).
    void NextMorning() {
        Tap("NextDayButton");
        Frames(300);
        Tap("MorningOkButton");
        Frames(120);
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

namespace {

// The HUD of a later day as the window draws it without a GPU: each round is the game's frame,
// the comparison of its list with the one on show (FrameDamage), and the drawing of what changed,
// by SDL's software renderer, into pixels kept from the frame before (and the kept picture of what
// lies under the pulse). Sending the pixels to the X server is left out. Only the pulsing stream
// control changes, and the clock's minute once a second.
void BM_DamagedHudFrame(benchmark::State& state) {
    constexpr int w = 540, h = 960;  // the window's size
    GameScreen g(1, w, h);
    g.NextMorning();
    if (TTF_Init() != 0) return state.SkipWithError("SDL_ttf does not start");
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = pixels ? SDL_CreateSoftwareRenderer(pixels) : nullptr;
    if (!renderer) return state.SkipWithError("the software renderer does not start");
    {
        Sdl::Fonts fonts;
        Sdl::DrawListRenderer draw(renderer, fonts);
        FrameDamage shown;
        using Clock = std::chrono::steady_clock;
        Clock::duration comparing{}, drawing{};
        long long region = 0;
        std::int64_t drawn = 0, full = 0;
        const auto frame = [&](bool timed) {
            g.Frames(1);
            const auto t0 = Clock::now();
            shown.Compare(g.ui->LastDrawList(), w, h, draw);
            const auto t1 = Clock::now();
            if (shown.Changed()) draw.Render(g.ui->LastDrawList(), shown);
            SDL_RenderFlush(renderer);
            shown.Shown();
            if (!timed) return;
            comparing += t1 - t0;
            drawing += Clock::now() - t1;
            if (!shown.Changed()) return;
            ++drawn;
            full += shown.Full();
            for (const PixelRect& r : shown.Rects()) region += r.Area();
        };
        for (int i = 0; i < 120; ++i) frame(false);  // warm: labels, glyphs, corners and layers made
        const std::uint64_t labels = draw.LabelRenders(), glyphs = draw.GlyphRenders();
        const long allocations = Bench::Allocations();
        for (auto _ : state) frame(true);
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(Bench::Allocations() - allocations), benchmark::Counter::kAvgIterations);
        const double n = static_cast<double>(state.iterations());
        const auto us = [n](Clock::duration d) {
            return std::chrono::duration<double, std::micro>(d).count() / n;
        };
        state.counters["compare_us"] = us(comparing);
        state.counters["draw_us"] = us(drawing);
        state.counters["drawn_share"] = static_cast<double>(drawn) / n;
        state.counters["full_frames"] = static_cast<double>(full);
        state.counters["label_renders"] = static_cast<double>(draw.LabelRenders() - labels) / n;
        state.counters["glyph_renders"] = static_cast<double>(draw.GlyphRenders() - glyphs) / n;
        state.counters["region_px"] = drawn ? static_cast<double>(region) / static_cast<double>(drawn) : 0;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(pixels);
    TTF_Quit();
}
BENCHMARK(BM_DamagedHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
