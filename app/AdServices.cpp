#include "app/AdServices.h"

#include <filesystem>

#include "engine/Application.h"
#include "lib/localization/LocalizationManager.h"

AdServices::AdServices(Engine::Runtime& runtime, const std::string& assetsDir, const std::string& prefsPath,
                       std::uint64_t seed, bool headless)
    : _runtime(runtime) {
    const std::string file = assetsDir + "/ads/network.json";
    Sdk::Ads::SimulatedAdSettings settings = Sdk::Ads::SimulatedAdSettings::FromFile(file);
    settings.seed = seed;
    // The network's own layouts and house ads; a folder of test scenes without them borrows the
    // game's.
    settings.assetsDir = assetsDir;
#ifdef SC_SOURCE_ASSETS
    if (!std::filesystem::exists(assetsDir + "/ads/FullScreenAd.json")) settings.assetsDir = SC_SOURCE_ASSETS;
#endif
    settings.syncWorker = headless;
    Sdk::Consent::SimulatedConsentSettings consent = Sdk::Consent::SimulatedConsentSettings::FromFile(file);
    consent.storePath = Sdk::Consent::SimulatedConsentSettings::StorePathFor(prefsPath);

    _network = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
    _network->Attach(runtime);
    _consent = std::make_shared<Sdk::Consent::SimulatedConsentService>(_network, consent);
    Sdk::Ads::AdNetwork::Install(_network);
    Sdk::Consent::ConsentService::Install(_consent);
    _focusToken = Engine::Application::AddFocusListener([net = _network.get()](bool focused) {
        net->NotifyAppState(focused ? Sdk::Ads::AppState::Foreground : Sdk::Ads::AppState::Background);
    });
    _runtime.AddHook(this);
}

AdServices::~AdServices() {
    _runtime.RemoveHook(this);
    Engine::Application::RemoveFocusListener(_focusToken);
    Sdk::Consent::ConsentService::Install(nullptr);
    Sdk::Ads::AdNetwork::Install(nullptr);
    _consent.reset();
    _network.reset();
}

void AdServices::EndOfFrame() {
    const std::string& current = KestovaLib::Scripts::Localization::LocalizationManager::CurrentLanguage();
    if (current == _language) return;
    _language = current;
    _network->SetLanguage(current == "Spanish" ? "es" : current == "Russian" ? "ru" : "en");
}
