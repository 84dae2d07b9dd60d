#include "lib/ads/InterstitialAdManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "lib/ads/AdTypes.h"
#include "lib/ads/internal/LoadBackoff.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

using Engine::Log;

namespace {
float Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }
}  // namespace

InterstitialAdManager::InterstitialAdManager(std::string adUnitId)
    : _adUnitId(std::move(adUnitId)),
      _backoff(std::make_unique<LoadBackoff>()),
      _inbox(MainThreadInbox::Make()) {
    _lastInterstitialTime = -INTERSTITIALS_PERIOD;
    LoadAd();
}

InterstitialAdManager::~InterstitialAdManager() = default;

int InterstitialAdManager::LoadFailures() const { return _backoff->Failures(); }

void InterstitialAdManager::LoadAd() {
    if (_status == Status::Loading) return;
    _status = Status::Loading;
    Sdk::Ads::AdRequest request;
    request.AddKeyword(TargetingKeyword);
    Sdk::Ads::AdNetwork::Instance().LoadInterstitialAd(
        _adUnitId, request,
        [inbox = _inbox, this](std::shared_ptr<Sdk::Ads::InterstitialAd> ad,
                               std::optional<Sdk::Ads::AdError> error) {
            inbox->Post([this, ad = std::move(ad), error = std::move(error)]() mutable {
                ADLoadCallback(std::move(ad), std::move(error));
            });
        });
}

void InterstitialAdManager::ADLoadCallback(std::shared_ptr<Sdk::Ads::InterstitialAd> ad,
                                           std::optional<Sdk::Ads::AdError> error) {
    if (!ad || error) {
        _status = Status::None;
        Log::Error("interstitial ad failed to load an ad with error : " +
                   (error ? error->ToString() : std::string()));
        // Without a retry one network hiccup would leave the game without interstitials for the
        // whole run; the waits grow so that a dead network is not asked every frame.
        _backoff->Failed(Engine::Time::RealtimeSinceStartup());
        return;
    }
    auto info = ad->GetResponseInfo();
    Log::Info("Interstitial ad loaded with response : " + (info ? info->ToString() : std::string()));
    _interstitialAd = std::move(ad);
    _status = Status::Ready;
    _backoff->Succeeded();
}

void InterstitialAdManager::ShowAd(std::function<void()> closeCallback) {
    _closeCallback = std::move(closeCallback);
    if (Now() < _lastInterstitialTime + INTERSTITIALS_PERIOD) {
        Log::Info(fmt::format("Interstitial ad not showed. {} seconds to next interstitial",
                              _lastInterstitialTime - Now() + INTERSTITIALS_PERIOD));
        if (_closeCallback) _closeCallback();
        return;
    }
    if (_status == Status::Ready && _interstitialAd && _interstitialAd->CanShowAd()) {
        Log::Info("Showing interstitial ad.");
        _status = Status::Showing;
        // The handlers go on before the show: the network reports from its own thread, and an
        // ad that failed to open before its handlers were attached would keep the manager
        // showing for ever.
        RegisterEventHandlers(_interstitialAd);
        _interstitialAd->Show();
        return;
    }
    if (_closeCallback) _closeCallback();
    Log::Error("Interstitial ad is not ready yet.");
}

void InterstitialAdManager::RegisterEventHandlers(const std::shared_ptr<Sdk::Ads::InterstitialAd>& ad) {
    auto inbox = _inbox;
    ad->OnAdPaid += [inbox](Sdk::Ads::AdValue value) {
        inbox->Post([value] {
            Log::Info(fmt::format("Interstitial ad paid {} {}.", value.Value, value.CurrencyCode));
        });
    };
    ad->OnAdImpressionRecorded +=
        [inbox] { inbox->Post([] { Log::Info("Interstitial ad recorded an impression."); }); };
    ad->OnAdClicked += [inbox] { inbox->Post([] { Log::Info("Interstitial ad was clicked."); }); };
    ad->OnAdFullScreenContentOpened +=
        [inbox] { inbox->Post([] { Log::Info("Interstitial ad full screen content opened."); }); };
    ad->OnAdFullScreenContentClosed += [inbox, this] {
        inbox->Post([this] {
            _status = Status::Finished;
            Log::Info("Interstitial ad full screen content closed.");
        });
    };
    ad->OnAdFullScreenContentFailed += [inbox, this](Sdk::Ads::AdError error) {
        inbox->Post([this, error] {
            _status = Status::Finished;
            Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
        });
    };
}

void InterstitialAdManager::HandleUpdate() {
    _inbox->Drain();
    if (_status == Status::Finished) {
        _lastInterstitialTime = Now();
        if (_closeCallback) _closeCallback();
        LoadAd();
        return;
    }
    if (_status == Status::None && _backoff->Due(Engine::Time::RealtimeSinceStartup())) LoadAd();
    // A loaded ad that the network no longer lets show (expired) is replaced by a fresh one.
    if (_status == Status::Ready && _interstitialAd && !_interstitialAd->CanShowAd()) {
        _status = Status::None;
        LoadAd();
    }
}

}  // namespace KestovaLib::Ads
