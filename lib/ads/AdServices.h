#pragma once
// A game's ad services for the whole run, set up in one place: the ad network the game picked and
// its consent service stand behind the library's seam (Sdk::Ads::AdNetwork::Install and
// Sdk::Consent::ConsentService::Install) from the first frame to the last, the network hears of
// every move to the foreground and background (the app-open ads follow them), and whoever draws
// the network's texts is told the player's language, as a two-letter code, at the end of the first
// frame that has one and whenever the localization manager's current language changes (until then
// the network keeps its own).
//
//     auto net = ...;  // a network of the game's choice, e.g. Sdk::Ads::MakeSimulatedServices
//     KestovaLib::Ads::AdServices ads(runtime, net, consent,
//                                     [&](const std::string& code) { sim->SetLanguage(code); });
//
// Main thread only; it must not outlive the runtime.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace Sdk::Ads {
class AdNetwork;
}
namespace Sdk::Consent {
class ConsentService;
}

namespace KestovaLib::Ads {

class AdServices : private Engine::FrameHook {
public:
    using LanguageSink = std::function<void(const std::string& code)>;

    // `consent` may be null: the null service stands then (consent never required).
    AdServices(Engine::Runtime& runtime, std::shared_ptr<Sdk::Ads::AdNetwork> network,
               std::shared_ptr<Sdk::Consent::ConsentService> consent, LanguageSink language = {});
    ~AdServices() override;  // both services off the seam again
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    const std::shared_ptr<Sdk::Ads::AdNetwork>& Network() const { return _network; }
    const std::shared_ptr<Sdk::Consent::ConsentService>& Consent() const { return _consent; }
    // A step of the game's own at every frame's end, after the language was followed (a second
    // network's privacy signal, say).
    void AddEndOfFrameStep(std::function<void()> step) { _steps.push_back(std::move(step)); }

    // The code the services were last told ("en" for a language without one); empty before.
    const std::string& LanguageCode() const { return _code; }

private:
    void EndOfFrame() override;

    Engine::Runtime& _runtime;
    std::shared_ptr<Sdk::Ads::AdNetwork> _network;
    std::shared_ptr<Sdk::Consent::ConsentService> _consent;
    LanguageSink _language;
    std::vector<std::function<void()>> _steps;
    int _focusToken = 0;
    std::string _languageName;  // the localization manager's, when the code was last given
    std::string _code;
};

}  // namespace KestovaLib::Ads
