#include "app/AdServices.h"

#include <filesystem>

#include "engine/Application.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include "engine/Input.h"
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
    consent.vendorListPath = settings.assetsDir + "/ads/vendor-list.json";

    _network = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
    _network->Attach(runtime);
    _consent = std::make_shared<Sdk::Consent::SimulatedConsentService>(_network, consent);
    // Each format from the simulated network unless vast.json hands it to a VAST server.
    Sdk::Vast::VastConfig vast = Sdk::Vast::VastConfig::FromFile(assetsDir + "/ads/vast.json");
    vast.settings.assetsDir = settings.assetsDir;
    if (Engine::Screen::Width() > 0 && Engine::Screen::Height() > 0) {
        vast.settings.media.screenWidth = Engine::Screen::Width();
        vast.settings.media.screenHeight = Engine::Screen::Height();
    }
    _vast = std::make_shared<Sdk::Vast::VastAdNetwork>(vast.settings);
    _vast->Attach(runtime);
    _switch = std::make_shared<Sdk::Vast::NetworkSwitch>(_network, _vast);
    for (auto f : {Sdk::Vast::Format::Interstitial, Sdk::Vast::Format::Rewarded, Sdk::Vast::Format::AppOpen})
        _switch->Route(f, vast.served[static_cast<int>(f)]);
    Sdk::Ads::AdNetwork::Install(_switch);
    std::shared_ptr<Sdk::Ads::AdNetwork> installed = _switch;
    Sdk::Consent::ConsentService::Install(_consent);
    _focusToken = Engine::Application::AddFocusListener([net = installed.get()](bool focused) {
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
    _switch.reset();
    _vast->Detach();
    _vast.reset();
    _network.reset();
}

void AdServices::EndOfFrame() {
    // The consent answer as the standard signal, handed on whenever it changes: to every tag
    // request of the VAST network, and in the page to its __tcfapi (backends/web/tcf), which
    // encodes the answer again with the framework's own library.
    if (const std::uint64_t g = _consent->SignalGeneration(); g != _privacyGeneration) {
        _privacyGeneration = g;
        const bool gdprApplies = _consent->GdprApplies();
        const std::string tcString = _consent->TcString();
        _vast->SetPrivacy(gdprApplies, tcString);
#ifdef __EMSCRIPTEN__
        const char* choice = Sdk::Consent::ToString(_consent->GetConsentChoice());
        // The object's commas sit inside parentheses, where the macro does not split its code;
        // its $0..$2 are the macro's own names for the arguments.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
        EM_ASM((window.streamerCareerConsentSignal =
                    ({tcString : UTF8ToString($0), gdprApplies : !!$1, choice : UTF8ToString($2)}));
               (window.streamerCareerConsentChanged && window.streamerCareerConsentChanged()),
               tcString.c_str(), gdprApplies ? 1 : 0, choice);
#pragma clang diagnostic pop
#endif
    }
    const std::string& current = KestovaLib::Scripts::Localization::LocalizationManager::CurrentLanguage();
    if (current == _language) return;
    _language = current;
    const char* code = current == "Spanish" ? "es" : current == "Russian" ? "ru" : "en";
    _network->SetLanguage(code);
    _vast->SetLanguage(code);
}
