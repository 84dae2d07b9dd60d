#include "lib/ads/AdsConfig.h"

namespace KestovaLib::Ads {

const char* ToString(RewardedAdStatus status) {
    switch (status) {
        case RewardedAdStatus::None:
            return "None";
        case RewardedAdStatus::Waiting:
            return "Waiting";
        case RewardedAdStatus::Success:
            return "Success";
        case RewardedAdStatus::Skip:
            return "Skip";
        case RewardedAdStatus::Fail:
            return "Fail";
    }
    return "None";
}

const std::string& AdsConfig::GetAdId(AdType type, bool debug) const {
    switch (type) {
        case AdType::Banner:
            return debug ? DebugBannerAdId : BannerAdId;
        case AdType::Interstitial:
            return debug ? DebugInterstitialAdId : InterstitialAdId;
        case AdType::Rewarded:
            return debug ? DebugRewardedAdId : RewardedAdId;
        case AdType::OpenApp:
            return debug ? DebugOpenAppAdId : OpenAppAdId;
    }
    throw NotImplementedError("ad type not implemented");
}

void AdsConfig::Describe(Engine::RecordInfo<AdsConfig>& r) {
    r.Field("BannerAdId", &AdsConfig::BannerAdId)
        .Field("InterstitialAdId", &AdsConfig::InterstitialAdId)
        .Field("RewardedAdId", &AdsConfig::RewardedAdId)
        .Field("OpenAppAdId", &AdsConfig::OpenAppAdId)
        .Field("DebugBannerAdId", &AdsConfig::DebugBannerAdId)
        .Field("DebugInterstitialAdId", &AdsConfig::DebugInterstitialAdId)
        .Field("DebugRewardedAdId", &AdsConfig::DebugRewardedAdId)
        .Field("DebugOpenAppAdId", &AdsConfig::DebugOpenAppAdId);
}

}  // namespace KestovaLib::Ads
