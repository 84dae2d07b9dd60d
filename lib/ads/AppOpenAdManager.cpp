#include "lib/ads/AppOpenAdManager.h"

#include <fmt/format.h>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "lib/ads/internal/LoadBackoff.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

using Engine::Log;

AppOpenAdManager::AppOpenAdManager(std::string appOpenAdUnitId)
    : _appOpenAdUnitId(std::move(appOpenAdUnitId)),
      _backoff(std::make_unique<LoadBackoff>()),
      _inbox(MainThreadInbox::Make()) {}

AppOpenAdManager::~AppOpenAdManager() = default;

int AppOpenAdManager::LoadFailures() const { return _backoff->Failures(); }

bool AppOpenAdManager::IsAdAvailable() const {
    return ad != nullptr && Engine::Time::UtcNowMs() - loadTime < FreshForMs;
}

void AppOpenAdManager::LoadAppOpenAd() {
    if (IsAdAvailable() || _isLoading) return;
    Sdk::Ads::AdRequest request;
    _isLoading = true;
    Sdk::Ads::AdNetwork::Instance().LoadAppOpenAd(
        _appOpenAdUnitId, Engine::Screen::Orientation(), request,
        [inbox = _inbox, this](std::shared_ptr<Sdk::Ads::AppOpenAd> loaded,
                               std::optional<Sdk::Ads::AdError> error) {
            inbox->Post([this, loaded = std::move(loaded), error = std::move(error)]() mutable {
                if (error || !loaded) {
                    _isLoading = false;
                    Log::Info(
                        fmt::format("Failed to load the ad. (reason: {})", error ? error->GetMessage() : ""));
                    // A failed load waits before the next one instead of asking again every frame.
                    _backoff->Failed(Engine::Time::RealtimeSinceStartup());
                    return;
                }
                ad = std::move(loaded);
                Log::Info("App open ad loaded");
                loadTime = Engine::Time::UtcNowMs();
                _isLoading = false;
                _backoff->Succeeded();
            });
        });
}

void AppOpenAdManager::ShowAd(std::function<void()> closeCallback) {
    if (!IsAdAvailable() || isShowingAd) {
        if (closeCallback) closeCallback();
        return;
    }
    _closeCallback = std::move(closeCallback);
    auto inbox = _inbox;
    ad->OnAdFullScreenContentClosed +=
        [inbox, this] { inbox->Post([this] { HandleAdDidDismissFullScreenContent(); }); };
    ad->OnAdFullScreenContentFailed += [inbox, this](Sdk::Ads::AdError error) {
        inbox->Post([this, error] { HandleAdFailedToPresentFullScreenContent(error); });
    };
    ad->OnAdFullScreenContentOpened +=
        [inbox, this] { inbox->Post([this] { HandleAdDidPresentFullScreenContent(); }); };
    ad->OnAdImpressionRecorded += [inbox, this] { inbox->Post([this] { HandleAdDidRecordImpression(); }); };
    ad->OnAdPaid +=
        [inbox, this](Sdk::Ads::AdValue value) { inbox->Post([this, value] { HandlePaidEvent(value); }); };
    ad->Show();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    Log::Info("Closed app open ad");
    ad.reset();
    isShowingAd = false;
    _shouldFireCallback = true;
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const Sdk::Ads::AdError& error) {
    Log::Info(fmt::format("Failed to present the ad (reason: {})", error.GetMessage()));
    ad.reset();
    _shouldFireCallback = true;
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    Log::Info("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() { Log::Info("Recorded ad impression"); }

void AppOpenAdManager::HandlePaidEvent(const Sdk::Ads::AdValue& value) {
    Log::Info(fmt::format("Received paid event. (currency: {}, value: {}", value.CurrencyCode, value.Value));
}

void AppOpenAdManager::HandleUpdate() {
    _inbox->Drain();
    if (_shouldFireCallback) {
        _shouldFireCallback = false;
        if (_closeCallback) _closeCallback();
        _closeCallback = nullptr;
        return;
    }
    if (!IsAdAvailable() && !_isLoading) {
        const double now = Engine::Time::RealtimeSinceStartup();
        if (_backoff->Waiting() && !_backoff->Due(now)) return;
        LoadAppOpenAd();
    }
}

}  // namespace KestovaLib::Ads
