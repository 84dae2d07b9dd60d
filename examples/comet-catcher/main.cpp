// Comet Catcher, headless: plays its one scene through as a player would — reads the title in
// two languages, swipes once across the sky, watches a rewarded ad on the simulated network to
// its end — and says in one line whether each step did what it should.
#include <cstdio>
#include <memory>
#include <string>

#include "CometCatcher.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "extensions/LibraryTypes.h"
#include "lib/Version.h"
#include "lib/ads/AdsManager.h"
#include "lib/localization/LocalizationManager.h"
#include "sdk/ads/SimulatedAdNetwork.h"

namespace {
Engine::HeadlessPlatform platform;

void RunSeconds(Engine::Runtime& runtime, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        platform.Advance(1.0 / 60);
        runtime.RunFrame();
    }
}

std::string TextOf(Engine::Runtime& runtime, const char* name) {
    std::string error;
    Engine::GameObject* o = runtime.FindTarget(name, error);
    auto* text = o ? o->GetComponent<Engine::Text>() : nullptr;
    return text ? text->text() : "(no label " + std::string(name) + ")";
}
}  // namespace

int main() {
    Engine::Application::SetVersion("1.0.0");  // the game's own version, which the ads manager reports
    KestovaLib::RegisterTypes();
    Engine::TypeRegistry::Register<CometCatcher>("CometCatcher");

    Engine::PrefStore prefs;  // kept in memory: the example saves nothing
    platform.SetScreenSize(540, 960);
    Engine::Runtime runtime(platform, prefs, COMET_ASSETS);
    Engine::UiSystem ui(runtime);

    // The simulated network answers on the main thread's frame step, a fixed 0.5 s after each
    // request, so a run repeats exactly; with no assets folder it draws its own built-in layouts.
    Sdk::Ads::SimulatedAdSettings settings;
    settings.thread = Sdk::Ads::CallbackThread::Main;
    settings.latencyMin = settings.latencyMax = 0.5;
    auto network = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
    network->Attach(runtime);
    Sdk::Ads::AdNetwork::Install(network);

    runtime.LoadSceneNow(0);
    RunSeconds(runtime, 0.5);
    using KestovaLib::Scripts::Localization::LocalizationManager;
    LocalizationManager::SetCurrentLanguage("English");
    RunSeconds(runtime, 0.1);
    const std::string title = TextOf(runtime, "Title");
    LocalizationManager::SetCurrentLanguage("Spanish");
    RunSeconds(runtime, 0.1);
    const std::string titleEs = TextOf(runtime, "Title");
    LocalizationManager::SetCurrentLanguage("English");

    // One finger from the left third of the sky to the right third, over a quarter second.
    for (int i = 0; i <= 15; ++i) {
        platform.SetFingers({{0, {120.0f + 20.0f * i, 480.0f}}});
        RunSeconds(runtime, 1.0 / 60);
    }
    platform.SetFingers({});
    RunSeconds(runtime, 0.2);

    // The rewarded ad: loaded once the network has started, shown by the button, paid at the end
    // of its countdown, closed by the player.
    RunSeconds(runtime, 2.0);
    const bool ready = KestovaLib::Ads::AdsManager::Instance().IsRewardedAdReady();
    std::string error;
    if (Engine::GameObject* game = runtime.FindTarget("Game", error))
        game->GetComponent<CometCatcher>()->WatchAd();
    RunSeconds(runtime, settings.rewardedCountdown + 0.5);
    network->TapClose();
    RunSeconds(runtime, 1.5);
    const std::string counter = TextOf(runtime, "CometsLabel");

    network->Detach();
    Sdk::Ads::AdNetwork::Install(nullptr);

    const bool ok = title == "Comet Catcher" && titleEs == "Cazacometas" && CometCatcher::Swipes == 1 &&
                    ready && CometCatcher::RewardPaid && CometCatcher::Comets == 2 && counter == "☄️ 2";
    std::printf(
        "comet-catcher on KestovaLib %s: title \"%s\" / \"%s\", %d swipe, rewarded ad %s, counter \"%s\": "
        "%s\n",
        KESTOVALIB_VERSION, title.c_str(), titleEs.c_str(), CometCatcher::Swipes,
        CometCatcher::RewardPaid ? "paid" : (ready ? "not paid" : "never ready"), counter.c_str(),
        ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
