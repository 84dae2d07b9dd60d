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
    SimulatedAdSettings settings = SimulatedAdSettings::FromFile(setup.settingsFile);
    settings.seed = setup.seed;
    settings.assetsDir = setup.contentDir;
    settings.syncWorker = setup.headless;
    Consent::SimulatedConsentSettings consent =
        Consent::SimulatedConsentSettings::FromFile(setup.settingsFile);
    consent.storePath = Consent::SimulatedConsentSettings::StorePathFor(setup.prefsPath);
    if (const std::string vendors = setup.contentDir + "/ads/vendor-list.json";
        !setup.contentDir.empty() && std::filesystem::exists(vendors))
        consent.vendorListPath = vendors;

    SimulatedServices out;
    out.network = std::make_shared<SimulatedAdNetwork>(settings);
    out.network->Attach(runtime);
    out.consent = std::make_shared<Consent::SimulatedConsentService>(out.network, consent);
    return out;
}

}  // namespace Sdk::Ads
