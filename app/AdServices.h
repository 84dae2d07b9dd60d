#pragma once
// The ad networks and consent service of this program: the simulated network (assets/ads/network.json)
// and the VAST network for the formats assets/ads/vast.json gives it, set up with
// the library's ad services (installed behind its seam for the whole run, fed the platform's
// foreground and background, following the game's language). Lives inside the runtime's lifetime.

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "lib/ads/AdServices.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/ads/SimulatedServices.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/vast/NetworkSwitch.h"
#include "sdk/vast/VastAdNetwork.h"

class AdServices {
public:
    // `seed`: the run's seed (a run with the same seed repeats); `headless`: the frame waits for the
    // worker's answers, so that a headless run repeats frame for frame.
    AdServices(Engine::Runtime& runtime, const std::string& assetsDir, const std::string& prefsPath,
               std::uint64_t seed, bool headless);
    // The same set up in steps, for a start that lets the page breathe between them: made with
    // Stepwise, it is set up once SetUpStep() has returned false.
    struct Stepwise {};
    AdServices(Stepwise, Engine::Runtime& runtime, const std::string& assetsDir, const std::string& prefsPath,
               std::uint64_t seed, bool headless);
    bool SetUpStep();
    ~AdServices();

    Sdk::Ads::SimulatedAdNetwork& Network() { return *_network; }
    Sdk::Consent::SimulatedConsentService& Consent() { return *_consent; }
    // The VAST network and which formats it serves (assets/ads/vast.json, the `ads` op).
    Sdk::Vast::VastAdNetwork& Vast() { return *_vast; }
    Sdk::Vast::NetworkSwitch& Switch() { return *_switch; }

private:
    void HandOnPrivacy();  // the consent answer, as the standard signal, wherever it goes
    // The setup's three parts, each true once it is done: the simulated services (in steps of
    // their own), the VAST network and the switch between them, the library's services.
    bool SetUpSimulated();
    bool SetUpVast();
    bool SetUpLibrary();
    std::size_t _part = 0;  // the part of the setup to run next
    Engine::Runtime& _runtime;
    std::string _assetsDir, _contentDir;
    std::unique_ptr<Sdk::Ads::SimulatedServicesSteps> _steps;  // while it is set up

    std::shared_ptr<Sdk::Ads::SimulatedAdNetwork> _network;
    std::shared_ptr<Sdk::Consent::SimulatedConsentService> _consent;
    std::shared_ptr<Sdk::Vast::VastAdNetwork> _vast;
    std::shared_ptr<Sdk::Vast::NetworkSwitch> _switch;
    std::unique_ptr<KestovaLib::Ads::AdServices> _services;
    std::uint64_t _privacyGeneration = 0;  // the consent signal the VAST network was last given
};
