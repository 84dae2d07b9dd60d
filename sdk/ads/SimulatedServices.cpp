#include "sdk/ads/SimulatedServices.h"

#include <filesystem>
#include <iterator>

#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"

namespace Sdk::Ads {

SimulatedSetup SimulatedSetup::ForAssets(const std::string& assetsDir) {
    SimulatedSetup s;
    if (!assetsDir.empty()) s.settingsFile = assetsDir + "/ads/network.json";
    s.contentDir = assetsDir;
    return s;
}

SimulatedServices MakeSimulatedServices(Engine::Runtime& runtime, const SimulatedSetup& setup) {
    SimulatedServicesSteps steps(runtime, setup);
    while (steps.Step()) {
    }
    return steps.Take();
}

SimulatedServicesSteps::SimulatedServicesSteps(Engine::Runtime& runtime, SimulatedSetup setup)
    : _runtime(runtime), _setup(std::move(setup)) {}

SimulatedServicesSteps::~SimulatedServicesSteps() = default;

bool SimulatedServicesSteps::Step() {
    // Through a table, so each step stays a function of its own (the optimizer folds a function
    // called once into its caller): a browser compiles a function when it first runs, and each
    // step then compiles only what it runs.
    static bool (*const kSteps[])(SimulatedServicesSteps&) = {ReadSettings, MakeNetwork, AttachNetwork,
                                                              MakeConsent};
    if (_next >= std::size(kSteps)) return false;
    return kSteps[_next++](*this);
}

bool SimulatedServicesSteps::ReadSettings(SimulatedServicesSteps& s) {
    s._settings = std::make_unique<SimulatedAdSettings>(SimulatedAdSettings::FromFile(s._setup.settingsFile));
    s._settings->seed = s._setup.seed;
    s._settings->assetsDir = s._setup.contentDir;
    s._settings->syncWorker = s._setup.headless;
    s._consent = std::make_unique<Consent::SimulatedConsentSettings>(
        Consent::SimulatedConsentSettings::FromFile(s._setup.settingsFile));
    s._consent->storePath = Consent::SimulatedConsentSettings::StorePathFor(s._setup.prefsPath);
    if (const std::string vendors = s._setup.contentDir + "/ads/vendor-list.json";
        !s._setup.contentDir.empty() && std::filesystem::exists(vendors))
        s._consent->vendorListPath = vendors;
    return true;
}

bool SimulatedServicesSteps::MakeNetwork(SimulatedServicesSteps& s) {
    s._out.network = std::make_shared<SimulatedAdNetwork>(*s._settings);
    s._settings.reset();
    return true;
}

bool SimulatedServicesSteps::AttachNetwork(SimulatedServicesSteps& s) {
    s._out.network->Attach(s._runtime);
    return true;
}

bool SimulatedServicesSteps::MakeConsent(SimulatedServicesSteps& s) {
    s._out.consent = std::make_shared<Consent::SimulatedConsentService>(s._out.network, *s._consent);
    return false;
}

}  // namespace Sdk::Ads
