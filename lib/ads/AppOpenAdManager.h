#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class LoadBackoff;
class MainThreadInbox;

// Keeps one app-open ad at hand, fresh for four hours, and shows it when the ads manager asks
// (a short while after each return to the foreground). Owned by the ads manager, which runs its
// frame step.
class AppOpenAdManager {
public:
    static constexpr std::int64_t FreshForMs = 4LL * 60 * 60 * 1000;

    explicit AppOpenAdManager(std::string appOpenAdUnitId);
    ~AppOpenAdManager();

    bool IsAdAvailable() const;
    void LoadAppOpenAd();
    void ShowAd(std::function<void()> closeCallback);
    // Once per frame, on the main thread: acts on what the network reported since the last frame.
    void HandleUpdate();

    // The network's reports, run on the main thread from the inbox.
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const Sdk::Ads::AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const Sdk::Ads::AdValue& value);

    bool IsShowingAd() const { return isShowingAd; }
    bool IsLoading() const { return _isLoading; }
    int LoadFailures() const;  // failed loads in a row, since the last that filled

private:
    std::string _appOpenAdUnitId;
    std::shared_ptr<Sdk::Ads::AppOpenAd> ad;
    bool isShowingAd = false;
    std::int64_t loadTime = 0;  // UTC, ms
    std::function<void()> _closeCallback;
    bool _shouldFireCallback = false;
    bool _isLoading = false;
    std::unique_ptr<LoadBackoff> _backoff;
    std::shared_ptr<MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Ads
