#include "lib/ads/GlobalBannerAdManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "lib/ads/AdsManager.h"
#include "lib/ads/internal/BannerLoading.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

GlobalBannerAdManager::GlobalBannerAdManager() : _inbox(MainThreadInbox::Make()) {}
GlobalBannerAdManager::~GlobalBannerAdManager() = default;

void GlobalBannerAdManager::HandleUpdate() { _inbox->Drain(); }

using Engine::Log;

std::shared_ptr<Sdk::Ads::BannerView> LoadAndShowBanner(Sdk::Ads::AdPosition position, bool fullWidth,
                                                        const std::shared_ptr<MainThreadInbox>& inbox) {
    auto& network = Sdk::Ads::AdNetwork::Instance();
    const int width = fullWidth ? Sdk::Ads::AdSize::FullWidth : Sdk::Ads::AdSize::Banner().Width;
    const Sdk::Ads::AdSize size = network.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
    const std::string adUnitId = AdsManager::GetAdUnitId(AdType::Banner);
    std::shared_ptr<Sdk::Ads::BannerView> banner = network.CreateBannerView(adUnitId, size, position);
    if (!banner) return nullptr;

    // The banner's own events hold it weakly, or the banner would keep itself alive.
    std::weak_ptr<Sdk::Ads::BannerView> weak = banner;
    banner->OnBannerAdLoaded += [inbox, weak] {
        inbox->Post([weak] {
            auto b = weak.lock();
            if (!b) return;
            auto info = b->GetResponseInfo();
            Log::Info("Banner view loaded an ad with response : " +
                      (info ? info->ToString() : std::string()));
            b->Show();
        });
    };
    banner->OnBannerAdLoadFailed += [inbox](Sdk::Ads::AdError error) {
        inbox->Post(
            [error] { Log::Error("Banner view failed to load an ad with error : " + error.ToString()); });
    };
    banner->OnAdPaid += [inbox](Sdk::Ads::AdValue value) {
        inbox->Post(
            [value] { Log::Info(fmt::format("Banner view paid {} {}.", value.Value, value.CurrencyCode)); });
    };
    banner->OnAdImpressionRecorded +=
        [inbox] { inbox->Post([] { Log::Info("Banner view recorded an impression."); }); };
    banner->OnAdClicked += [inbox] { inbox->Post([] { Log::Info("Banner view was clicked."); }); };
    banner->OnAdFullScreenContentOpened +=
        [inbox] { inbox->Post([] { Log::Info("Banner view full screen content opened."); }); };
    banner->OnAdFullScreenContentClosed +=
        [inbox] { inbox->Post([] { Log::Info("Banner view full screen content closed."); }); };

    Sdk::Ads::AdRequest request;
    request.AddKeyword(TargetingKeyword);
    Log::Info("Loading banner ad.");
    banner->LoadAd(request);
    return banner;
}

void GlobalBannerAdManager::LoadAndShowAd(Sdk::Ads::AdPosition position, bool fullWidth) {
    // A banner already shown goes first: dropped without being destroyed it would stay on screen,
    // and loaded, for the rest of the run.
    HideAd();
    _bannerView = LoadAndShowBanner(position, fullWidth, _inbox);
}

void GlobalBannerAdManager::HideAd() {
    if (!_bannerView) return;
    _bannerView->Destroy();
    _bannerView.reset();
}

float GlobalBannerAdManager::GetBannerHeight() const {
    return _bannerView ? _bannerView->GetHeightInPixels() : 0.0f;
}

}  // namespace KestovaLib::Ads
