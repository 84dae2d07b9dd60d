// The desktop's share of a busy frame: the 300-widget shop grid drawn by the software renderer
// with warm caches, as a screenshot or a window without a GPU draws it.
#include <benchmark/benchmark.h>

#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SoftwareFrame.h"
#include "bench/GridScene.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {
using namespace Engine;

void BM_SoftwareRender300Widgets(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterUiTypes();
    HeadlessPlatform platform;
    PrefStore prefs;
    Runtime runtime(platform, prefs, "");
    UiSystem ui(runtime);
    runtime.LoadSceneFromText(Bench::GridScene(), "bench-grid.json");
    platform.Advance(1.0 / 60);
    runtime.RunFrame();
    const DrawList& list = ui.BuildDrawList();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Sdl::SoftwareFrame frame;
    std::string error;
    for (int i = 0; i < 2; ++i)  // warm: labels, glyphs and corners rendered once
        if (!frame.Render(list, w, h, error)) return state.SkipWithError(error.c_str());
    const std::uint64_t before = frame.Renderer()->LabelRenders();
    for (auto _ : state) frame.Render(list, w, h, error);
    state.counters["commands"] = static_cast<double>(list.Size());
    state.counters["label_renders"] = static_cast<double>(frame.Renderer()->LabelRenders() - before);
}
// The game's reference screen, and the window's default size.
BENCHMARK(BM_SoftwareRender300Widgets)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
