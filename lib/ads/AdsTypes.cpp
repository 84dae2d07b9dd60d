#include "engine/TypeRegistry.h"
#include "lib/ads/AdsManager.h"
#include "lib/ads/BannerAdView.h"
#include "lib/ads/ConsentManager.h"
#include "lib/ads/RewardedAdButton.h"

namespace KestovaLib::Ads {

void RegisterAdsTypes() {
    using Engine::TypeRegistry;
    using Sdk::Ads::AdPosition;
    TypeRegistry::RegisterEnum<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                                          {"Bottom", AdPosition::Bottom},
                                                          {"TopLeft", AdPosition::TopLeft},
                                                          {"TopRight", AdPosition::TopRight},
                                                          {"BottomLeft", AdPosition::BottomLeft},
                                                          {"BottomRight", AdPosition::BottomRight},
                                                          {"Center", AdPosition::Center}});
    TypeRegistry::Register<AdsManager>("AdsManager");
    TypeRegistry::Register<AdsInitializer>("AdsInitializer");
    TypeRegistry::Register<BannerAdView>("BannerAdView");
    TypeRegistry::Register<RewardedAdButton>("RewardedAdButton");
    TypeRegistry::Register<Scripts::ConsentManager>("ConsentManager");
}

}  // namespace KestovaLib::Ads
