// The UI's share of a frame on a busy screen: 300 visible widgets laid out and drawn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "bench/Allocations.h"
#include "bench/GridScene.h"
#include "bench/peer/PolledHud.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

// Every heap allocation of the process is counted, so a steady frame can show it makes none.
namespace {
std::atomic<long> g_allocations{0};
}
long Bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
// The counting operators hand memory from malloc back to free; GCC cannot see they are a pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace Engine;

struct Scene300 {
    HeadlessPlatform platform;
    PrefStore prefs;
    Runtime runtime{platform, prefs, ""};
    UiSystem ui{runtime};
    Scene300() {
        runtime.LoadSceneFromText(Bench::GridScene(), "bench-grid.json");
        for (int i = 0; i < 3; ++i) {  // warm up: first builds size the lists
            platform.Advance(1.0 / 60);
            runtime.RunFrame();
        }
    }
};

void Register() {
    RegisterEngineTypes();
    RegisterUiTypes();
}

void BM_DrawList300Widgets(benchmark::State& state) {
    Register();
    Scene300 s;
    long allocations = 0;
    std::size_t commands = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        const DrawList& list = s.ui.BuildDrawList();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        commands = list.Size();
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_DrawList300Widgets);

// The game polls: every frame each price label is set again to what it already shows.
void BM_DrawList300WidgetsWithPolledLabels(benchmark::State& state) {
    Register();
    Scene300 s;
    std::vector<Text*> labels;
    s.runtime.ForEachObject([&](GameObject& o) {
        if (auto* t = o.GetComponent<Text>()) labels.push_back(t);
    });
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        for (Text* t : labels) t->SetText("$12,500");
        benchmark::DoNotOptimize(s.ui.BuildDrawList().Size());
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_DrawList300WidgetsWithPolledLabels);

}  // namespace

namespace {
// The peer engine's scene on our runtime: 50 labels rewritten from a polled figure every frame.
void BM_PolledHud50Labels(benchmark::State& state) {
    Register();
    Bench::PolledHud::Register();
    HeadlessPlatform platform;
    PrefStore prefs;
    Runtime runtime(platform, prefs, "");
    UiSystem ui(runtime);
    std::ifstream in(SC_HUD_SCENE);
    std::stringstream text;
    text << in.rdbuf();
    runtime.LoadSceneFromText(text.str(), SC_HUD_SCENE);
    for (int i = 0; i < 3; ++i) {
        platform.Advance(1.0 / 60);
        runtime.RunFrame();
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        platform.Advance(1.0 / 60);
        runtime.RunFrame();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_PolledHud50Labels)->Unit(benchmark::kMicrosecond);
}  // namespace
