#include "sdk/ads/SimulatedServices.h"

#include <filesystem>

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
    switch (_next++) {
        case 0: {
            _settings =
                std::make_unique<SimulatedAdSettings>(SimulatedAdSettings::FromFile(_setup.settingsFile));
            _settings->seed = _setup.seed;
            _settings->assetsDir = _setup.contentDir;
            _settings->syncWorker = _setup.headless;
            _consent = std::make_unique<Consent::SimulatedConsentSettings>(
                Consent::SimulatedConsentSettings::FromFile(_setup.settingsFile));
            _consent->storePath = Consent::SimulatedConsentSettings::StorePathFor(_setup.prefsPath);
            if (const std::string vendors = _setup.contentDir + "/ads/vendor-list.json";
                !_setup.contentDir.empty() && std::filesystem::exists(vendors))
                _consent->vendorListPath = vendors;
            return true;
        }
        case 1:
            _out.network = std::make_shared<SimulatedAdNetwork>(*_settings);
            _settings.reset();
            return true;
        case 2:
            _out.network->Attach(_runtime);
            return true;
        case 3:
            _out.consent = std::make_shared<Consent::SimulatedConsentService>(_out.network, *_consent);
            return false;
    }
    return false;
}

}  // namespace Sdk::Ads
