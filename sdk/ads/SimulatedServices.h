#pragma once
// The simulated network and its consent service as a game on the runtime sets them up, from the
// game's folder: the settings in <assets>/ads/network.json (defaults without it), the house ads and
// layouts there (the network's own without them), the consent answer kept beside the save, and
// the network drawing on `runtime`. Bad data in a file there throws Engine::DataError naming it.
// Install them with KestovaLib::Ads::AdServices.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

namespace Sdk::Consent {
class SimulatedConsentService;
struct SimulatedConsentSettings;
}  // namespace Sdk::Consent

namespace Sdk::Ads {

class SimulatedAdNetwork;
struct SimulatedAdSettings;

struct SimulatedServices {
    std::shared_ptr<SimulatedAdNetwork> network;
    std::shared_ptr<Consent::SimulatedConsentService> consent;
};

struct SimulatedSetup {
    // network.json: the network's and the consent service's settings; empty or missing: defaults.
    std::string settingsFile;
    // The folder whose ads/ holds the house ads, the layouts and the vendor list; empty: the
    // network's own (no vendor list: the consent answer is kept, but no TC string is made).
    std::string contentDir;
    std::string prefsPath = ":memory:";  // the consent answer is kept beside it ("<prefs>.consent.json")
    std::uint64_t seed = 1;              // the latency draws: a run with the same seed repeats
    bool headless = false;               // each frame waits for the worker's answers, so a headless
                                         // run repeats frame for frame
    // The setup of a game whose folder holds all of it.
    static SimulatedSetup ForAssets(const std::string& assetsDir);
};

SimulatedServices MakeSimulatedServices(Engine::Runtime& runtime, const SimulatedSetup& setup);

// The same in steps (the settings, the network, the network's layouts on the runtime, the
// consent service), for a caller that lets its thread breathe between them: Step() runs the next
// one and says whether any remain; Take() hands the services over once none do.
class SimulatedServicesSteps {
public:
    SimulatedServicesSteps(Engine::Runtime& runtime, SimulatedSetup setup);
    ~SimulatedServicesSteps();
    bool Step();
    SimulatedServices Take() { return std::move(_out); }

private:
    static bool ReadSettings(SimulatedServicesSteps& s);
    static bool MakeNetwork(SimulatedServicesSteps& s);
    static bool AttachNetwork(SimulatedServicesSteps& s);
    static bool MakeConsent(SimulatedServicesSteps& s);

    Engine::Runtime& _runtime;
    SimulatedSetup _setup;
    std::size_t _next = 0;
    std::unique_ptr<SimulatedAdSettings> _settings;
    std::unique_ptr<Consent::SimulatedConsentSettings> _consent;
    SimulatedServices _out;
};

}  // namespace Sdk::Ads
