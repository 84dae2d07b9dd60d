// Comet Catcher, headless: plays its one scene through as a player would — reads the title in
// two languages, swipes once across the sky, taps the rewarded-ad button once an ad is ready and
// watches the ad on the simulated network to its end — and says in one line whether each step did
// what it should.
#include <cstdio>
#include <string>

#include "CometCatcher.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Application.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "extensions/LibraryTypes.h"
#include "lib/Version.h"
#include "lib/ads/AdServices.h"
#include "lib/localization/LocalizationManager.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/ads/SimulatedServices.h"
#include "sdk/consent/SimulatedConsentService.h"

namespace {
Engine::HeadlessPlatform platform;

void RunSeconds(Engine::Runtime& runtime, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        platform.Advance(1.0 / 60);
        runtime.RunFrame();
    }
}

Engine::GameObject* Find(Engine::Runtime& runtime, const char* name) {
    std::string error;
    return runtime.FindTarget(name, error);
}

std::string TextOf(Engine::Runtime& runtime, const char* name) {
    Engine::GameObject* o = Find(runtime, name);
    auto* text = o ? o->GetComponent<Engine::Text>() : nullptr;
    return text ? text->text() : "(no label " + std::string(name) + ")";
}

// One finger down at `from`, moved to `to` over a quarter second, lifted.
void Drag(Engine::Runtime& runtime, Engine::Vector2 from, Engine::Vector2 to) {
    for (int i = 0; i <= 15; ++i) {
        const float k = i / 15.0f;
        platform.SetFingers({{0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}}});
        RunSeconds(runtime, 1.0 / 60);
    }
    platform.SetFingers({});
    RunSeconds(runtime, 0.2);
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

    // The simulated network and its consent service behind the library's seam for the whole run,
    // told the player's language; with no ads/ folder the network draws its own layouts.
    Sdk::Ads::SimulatedSetup setup = Sdk::Ads::SimulatedSetup::ForAssets(COMET_ASSETS);
    setup.headless = true;  // each frame waits for the network's answers: a run repeats exactly
    Sdk::Ads::SimulatedServices sim = Sdk::Ads::MakeSimulatedServices(runtime, setup);
    KestovaLib::Ads::AdServices ads(runtime, sim.network, sim.consent,
                                    [&](const std::string& code) { sim.network->SetLanguage(code); });

    runtime.LoadSceneNow(0);
    RunSeconds(runtime, 0.5);
    using KestovaLib::Scripts::Localization::LocalizationManager;
    LocalizationManager::SetCurrentLanguage("Spanish");
    RunSeconds(runtime, 0.1);
    const std::string titleEs = TextOf(runtime, "Title");
    LocalizationManager::SetCurrentLanguage("English");
    RunSeconds(runtime, 0.1);
    const std::string title = TextOf(runtime, "Title");

    // A swipe from the left of the sky to the right, then a drag up, which throws nothing.
    Drag(runtime, {100, 500}, {440, 500});
    Drag(runtime, {270, 300}, {270, 700});

    // The button can be pressed once the network has loaded a rewarded ad; a tap on its middle
    // shows the ad, which pays at the end of its countdown; the player then closes it.
    Engine::Button* button = nullptr;
    Engine::Vector2 middle;
    if (Engine::GameObject* o = Find(runtime, "WatchAdButton")) {
        button = o->GetComponent<Engine::Button>();
        middle = Engine::RectTransform::Of(*o)->ScreenRect().Center();
    }
    for (int i = 0; i < 600 && button && !button->interactable; ++i) RunSeconds(runtime, 1.0 / 60);
    const bool ready = button && button->interactable;
    platform.SetFingers({{1, middle}});
    RunSeconds(runtime, 1.0 / 60);
    platform.SetFingers({});
    RunSeconds(runtime, sim.network->Settings().rewardedCountdown + 0.5);
    const bool closed = sim.network->TapClose();
    RunSeconds(runtime, 1.5);
    const std::string counter = TextOf(runtime, "CometsLabel");

    const bool ok = title == "Comet Catcher" && titleEs == "Cazacometas" && CometCatcher::Swipes == 1 &&
                    ready && closed && CometCatcher::Bonuses == 1 && CometCatcher::Comets == 2 &&
                    counter == "☄️ 2";
    std::printf(
        "comet-catcher on KestovaLib %s: title \"%s\" / \"%s\", %d swipe, rewarded ad %s, counter \"%s\": "
        "%s\n",
        KESTOVALIB_VERSION, title.c_str(), titleEs.c_str(), CometCatcher::Swipes,
        CometCatcher::Bonuses ? "paid" : (ready ? "not paid" : "never ready"), counter.c_str(),
        ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
