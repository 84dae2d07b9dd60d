#include "app/AdServices.h"

#include <filesystem>
#include <iterator>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// The page writes its kept folder (the consent answer's file) back to the browser's storage now.
extern "C" void sc_keep_persist();
#endif
#include "engine/Input.h"
#include "sdk/ads/SimulatedServices.h"

AdServices::AdServices(Engine::Runtime& runtime, const std::string& assetsDir, const std::string& prefsPath,
                       std::uint64_t seed, bool headless)
    : AdServices(Stepwise{}, runtime, assetsDir, prefsPath, seed, headless) {
    while (SetUpStep()) {
    }
}

AdServices::AdServices(Stepwise, Engine::Runtime& runtime, const std::string& assetsDir,
                       const std::string& prefsPath, std::uint64_t seed, bool headless)
    : _runtime(runtime), _assetsDir(assetsDir) {
    Sdk::Ads::SimulatedSetup setup = Sdk::Ads::SimulatedSetup::ForAssets(assetsDir);
    setup.prefsPath = prefsPath;
    setup.seed = seed;
    setup.headless = headless;
    // The network's own layouts and house ads; a folder of test scenes without them borrows the
    // game's.
#ifdef SC_SOURCE_ASSETS
    if (!std::filesystem::exists(assetsDir + "/ads/FullScreenAd.json")) setup.contentDir = SC_SOURCE_ASSETS;
#endif
    _contentDir = setup.contentDir;
    _steps = std::make_unique<Sdk::Ads::SimulatedServicesSteps>(runtime, setup);
}

bool AdServices::SetUpStep() {
    // Through a table, so each part stays a function of its own (the optimizer folds a function
    // called once into its caller): a browser compiles a function when it first runs, and each
    // step then compiles only what it runs.
    static bool (*const kParts[])(AdServices&) = {[](AdServices& a) { return a.SetUpSimulated(); },
                                                  [](AdServices& a) { return a.SetUpVast(); },
                                                  [](AdServices& a) { return a.SetUpLibrary(); }};
    if (_part >= std::size(kParts)) return false;
    if (!kParts[_part](*this)) return true;
    return ++_part < std::size(kParts);
}

bool AdServices::SetUpSimulated() {
    if (_steps->Step()) return false;
    Sdk::Ads::SimulatedServices simulated = _steps->Take();
    _steps.reset();
    _network = std::move(simulated.network);
    _consent = std::move(simulated.consent);
    return true;
}

bool AdServices::SetUpVast() {
    // Each format from the simulated network unless vast.json hands it to a VAST server.
    Sdk::Vast::VastConfig vast = Sdk::Vast::VastConfig::FromFile(_assetsDir + "/ads/vast.json");
    vast.settings.assetsDir = _contentDir;
    if (Engine::Screen::Width() > 0 && Engine::Screen::Height() > 0) {
        vast.settings.media.screenWidth = Engine::Screen::Width();
        vast.settings.media.screenHeight = Engine::Screen::Height();
    }
    _vast = std::make_shared<Sdk::Vast::VastAdNetwork>(vast.settings);
    _vast->Attach(_runtime);
    _switch = std::make_shared<Sdk::Vast::NetworkSwitch>(_network, _vast);
    for (auto f : {Sdk::Vast::Format::Interstitial, Sdk::Vast::Format::Rewarded, Sdk::Vast::Format::AppOpen})
        _switch->Route(f, vast.served[static_cast<int>(f)]);
    return true;
}

bool AdServices::SetUpLibrary() {
    std::shared_ptr<Sdk::Ads::AdNetwork> installed = _switch;
    _services = std::make_unique<KestovaLib::Ads::AdServices>(_runtime, installed, _consent,
                                                              [this](const std::string& code) {
                                                                  _network->SetLanguage(code);
                                                                  _vast->SetLanguage(code);
                                                              });
    _services->AddEndOfFrameStep([this] { HandOnPrivacy(); });
    return true;
}

AdServices::~AdServices() {
    _services.reset();
    _consent.reset();
    _switch.reset();
    if (_vast) _vast->Detach();
    _vast.reset();
    _network.reset();
}

void AdServices::HandOnPrivacy() {
    // The consent answer as the standard signal, handed on whenever it changes: to every tag
    // request of the VAST network, and in the page to its __tcfapi (backends/web/tcf), which
    // encodes the answer again with the framework's own library.
    const std::uint64_t g = _consent->SignalGeneration();
    if (g == _privacyGeneration) return;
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
           (window.streamerCareerConsentChanged && window.streamerCareerConsentChanged()), tcString.c_str(),
           gdprApplies ? 1 : 0, choice);
#pragma clang diagnostic pop
    // A changed answer has just been written to its file.
    sc_keep_persist();
#endif
}
