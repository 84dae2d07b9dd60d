// What a frame of the runtime costs: the budget every game component spends from.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

using namespace Engine;

namespace {

class Idle : public MonoBehaviour {
public:
    float total = 0;
    void Nothing() { ++calls; }
    int calls = 0;

protected:
    void Update() override { total += Time::DeltaTime(); }
};

struct Game {
    HeadlessPlatform platform;
    PrefStore prefs;
    Runtime runtime{platform, prefs, ""};
    Game() {
        Log::SetStderr(false);
        RegisterEngineTypes();
        runtime.LoadSceneFromText(R"({"objects":[]})", "bench.json");
    }
    void Frame() {
        platform.Advance(1.0 / 60.0);
        runtime.RunFrame();
    }
};

void BM_FrameOfIdleComponents(benchmark::State& state) {
    Game g;
    // 100 objects of 10 components each, in a shallow tree as real pages are.
    for (int i = 0; i < 100; ++i) {
        GameObject* o = g.runtime.CreateObject("Page" + std::to_string(i));
        for (int k = 0; k < 10; ++k) o->AddComponent<Idle>();
    }
    g.Frame();
    for (auto _ : state) g.Frame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOfIdleComponents)->Unit(benchmark::kMicrosecond);

void BM_DelayedCalls(benchmark::State& state) {
    Game g;
    auto* idle = g.runtime.CreateObject("Caller")->AddComponent<Idle>();
    for (auto _ : state) {
        // Spread over ten frames, as a busy game day schedules them.
        for (int i = 0; i < 10000; ++i) idle->Invoke(&Idle::Nothing, static_cast<float>(i % 10) / 60.0f);
        for (int f = 0; f < 11; ++f) g.Frame();
    }
    benchmark::DoNotOptimize(idle->calls);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_StoreCommitOf25Keys(benchmark::State& state) {
    char dir[] = "/tmp/sc-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(dir) + "/prefs.sqlite3";
    {
        PrefStore store(Sqlite::SaveFile(path));
        int round = 0;
        std::string keys[25];
        for (int k = 0; k < 25; ++k) keys[k] = "Key" + std::to_string(k);
        for (auto _ : state) {
            ++round;
            for (int k = 0; k < 25; ++k) {
                if (k % 2)
                    store.SetInt(keys[k], round + k);
                else
                    store.SetString(keys[k], keys[k] + std::to_string(round));
            }
            store.Commit();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommitOf25Keys)->Unit(benchmark::kMicrosecond);

// A frame that changes N saved keys (a big new-game reset, say) and its commit, with no disk:
// the map's own bookkeeping of what changed, which must grow with N and not with N squared.
void BM_StoreFrameSettingKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PrefStore store;
    std::vector<std::string> keys;
    for (int k = 0; k < n; ++k) keys.push_back("Key" + std::to_string(k));
    for (const auto& k : keys) store.SetInt(k, 0);
    store.Commit();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int k = 0; k < n; ++k) store.SetInt(keys[k], round);
        store.Commit();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StoreFrameSettingKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
