#pragma once
#include <stdexcept>
#include <string>

#include "engine/TypeRegistry.h"
#include "lib/ads/AdTypes.h"

namespace KestovaLib::Ads {

// Raised for an ad type that has no unit id.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The ad unit ids of the game, filled in the ads manager's template: four for the released game,
// four for debug builds.
struct AdsConfig {
    std::string BannerAdId;
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string OpenAppAdId;
    std::string DebugBannerAdId;
    std::string DebugInterstitialAdId;
    std::string DebugRewardedAdId;
    std::string DebugOpenAppAdId;

    const std::string& GetAdId(AdType type, bool debug) const;

    static void Describe(Engine::RecordInfo<AdsConfig>& r);
};

}  // namespace KestovaLib::Ads
