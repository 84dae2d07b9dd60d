#pragma once
#include <memory>

#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class MainThreadInbox;

// The one banner the ads manager may put on screen wherever the game asks, until it is hidden.
class GlobalBannerAdManager {
public:
    GlobalBannerAdManager();
    ~GlobalBannerAdManager();

    void LoadAndShowAd(Sdk::Ads::AdPosition position, bool fullWidth);
    void HideAd();
    float GetBannerHeight() const;
    // Once per frame, on the main thread: acts on what the network reported since the last frame.
    void HandleUpdate();

    const std::shared_ptr<Sdk::Ads::BannerView>& Banner() const { return _bannerView; }

private:
    std::shared_ptr<Sdk::Ads::BannerView> _bannerView;
    std::shared_ptr<MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Ads
