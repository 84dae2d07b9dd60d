#pragma once
// The simulated ad network and consent service of this program: read from assets/ads/network.json,
// installed behind the library's seam for the whole run, fed the platform's foreground and
// background, and following the game's language. Lives inside the runtime's lifetime.

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"

class AdServices : private Engine::FrameHook {
public:
    // `seed`: the run's seed (a run with the same seed repeats); `headless`: the frame waits for the
    // worker's answers, so that a headless run repeats frame for frame.
    AdServices(Engine::Runtime& runtime, const std::string& assetsDir, const std::string& prefsPath,
               std::uint64_t seed, bool headless);
    ~AdServices() override;

    Sdk::Ads::SimulatedAdNetwork& Network() { return *_network; }
    Sdk::Consent::SimulatedConsentService& Consent() { return *_consent; }

private:
    void EndOfFrame() override;  // follows the game's language

    Engine::Runtime& _runtime;
    std::shared_ptr<Sdk::Ads::SimulatedAdNetwork> _network;
    std::shared_ptr<Sdk::Consent::SimulatedConsentService> _consent;
    int _focusToken = 0;
    std::string _language;
};
