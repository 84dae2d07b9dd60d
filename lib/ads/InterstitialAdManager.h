#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class LoadBackoff;
class MainThreadInbox;

// Keeps one interstitial loaded, shows it at most once a minute and loads the next after each
// showing. Owned by the ads manager, which runs its frame step.
class InterstitialAdManager {
public:
    enum class Status { None = 0, Loading = 1, Ready = 2, Showing = 3, Finished = 4 };
    static constexpr float INTERSTITIALS_PERIOD = 60.0f;

    explicit InterstitialAdManager(std::string adUnitId);
    ~InterstitialAdManager();

    void ShowAd(std::function<void()> closeCallback);
    // Once per frame, on the main thread: acts on what the network reported since the last frame.
    void HandleUpdate();
    bool CheckIsReady() const { return _status == Status::Ready; }

    Status GetStatus() const { return _status; }
    int LoadFailures() const;  // failed loads in a row, since the last that filled

private:
    void LoadAd();
    void RegisterEventHandlers(const std::shared_ptr<Sdk::Ads::InterstitialAd>& ad);
    void ADLoadCallback(std::shared_ptr<Sdk::Ads::InterstitialAd> ad, std::optional<Sdk::Ads::AdError> error);

    std::string _adUnitId;
    std::shared_ptr<Sdk::Ads::InterstitialAd> _interstitialAd;
    float _lastInterstitialTime = -INTERSTITIALS_PERIOD;
    Status _status = Status::None;
    std::function<void()> _closeCallback;
    std::unique_ptr<LoadBackoff> _backoff;
    std::shared_ptr<MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Ads
