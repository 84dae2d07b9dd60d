// Any bytes as one of the ad network's files (its settings, with the consent service's, and the
// house ads), read as the start reads them: each either loads or stops with one DataError naming
// the file; none crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/TypeRegistry.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/sim/HouseAds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Engine::Log::SetStderr(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::Json doc;
    try {
        doc = Engine::SceneLoader::ParseText(text, "network.json");
    } catch (const Engine::DataError&) {
        return 0;
    }
    try {
        (void)Sdk::Ads::SimulatedAdSettings::FromJson(doc, "network.json");
    } catch (const Engine::DataError&) {
    }
    try {
        (void)Sdk::Consent::SimulatedConsentSettings::FromJson(doc, "network.json");
    } catch (const Engine::DataError&) {
    }
    try {
        const auto ads = Sdk::Sim::HouseAds::FromJson(doc, "house_ads.json");
        // What loaded is what the banner and the full-screen card can show.
        for (const char* format : {"interstitial", "rewarded", "appOpen", "banner"})
            if (ads.For(format).empty()) __builtin_trap();
    } catch (const Engine::DataError&) {
    }
    Engine::Log::Drain();
    return 0;
}
