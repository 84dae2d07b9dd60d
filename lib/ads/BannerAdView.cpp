#include "lib/ads/BannerAdView.h"

#include "lib/ads/AdsManager.h"
#include "lib/ads/internal/BannerLoading.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

BannerAdView::BannerAdView() : _inbox(MainThreadInbox::Make()) {}
BannerAdView::~BannerAdView() = default;

void BannerAdView::Describe(Engine::TypeInfo<BannerAdView>& t) {
    t.Field("_adPosition", &BannerAdView::_adPosition).Field("_fullWidth", &BannerAdView::_fullWidth);
}

void BannerAdView::OnEnable() { StartCoroutine(ShowAd()); }

Engine::Routine BannerAdView::ShowAd() {
    while (true) {
        if (AdsManager::Initialized()) {
            LoadAndShowAd();
            co_return;
        }
        AdsManager::Initialize();
        co_await Engine::NextFrame{};
    }
}

void BannerAdView::LoadAndShowAd() {
    _bannerView = LoadAndShowBanner(_adPosition, _fullWidth, _inbox);
    _bannerDestroyed = false;
}

void BannerAdView::Update() { _inbox->Drain(); }

void BannerAdView::OnDisable() {
    // A routine still waiting for the ads manager must not make a banner for a disabled view.
    StopAllCoroutines();
    if (_bannerView && !_bannerDestroyed) {
        _bannerView->Destroy();
        _bannerDestroyed = true;
    }
}

void BannerAdView::OnDestroy() {
    if (_bannerView && !_bannerDestroyed) {
        _bannerView->Destroy();
        _bannerDestroyed = true;
    }
}

}  // namespace KestovaLib::Ads
