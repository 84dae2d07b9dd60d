#pragma once
#include <memory>

#include "lib/ads/internal/MainThreadInbox.h"
#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

// How both kinds of banner are made: the adaptive size for the screen's orientation at the full or
// the standard width, the banner unit id, the banner's seven handlers (run from `inbox`), and a
// load. The banner shows itself once it has loaded.
std::shared_ptr<Sdk::Ads::BannerView> LoadAndShowBanner(Sdk::Ads::AdPosition position, bool fullWidth,
                                                        const std::shared_ptr<MainThreadInbox>& inbox);

}  // namespace KestovaLib::Ads
