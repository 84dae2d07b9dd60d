#pragma once
// Which network serves each full-screen format: one AdNetwork in front of two, so that the program
// installs one network at start and still lets each format come from the simulated network or a
// VAST server, switchable while it runs. Banners, the app-state notifier and the device id are the
// first network's (VAST has no banners). An ad object belongs to the network that loaded it, so
// switching never touches an ad already loaded.

#include <array>
#include <atomic>
#include <memory>

#include "sdk/ads/AdNetwork.h"
#include "sdk/vast/VastAdNetwork.h"

namespace Sdk::Vast {

class NetworkSwitch final : public Ads::AdNetwork {
public:
    NetworkSwitch(std::shared_ptr<Ads::AdNetwork> first, std::shared_ptr<Ads::AdNetwork> second);
    ~NetworkSwitch() override;

    // `second`: the format's loads go to the second network from now on (any thread).
    void Route(Format format, bool second);
    bool RoutedToSecond(Format format) const;

    void Initialize(std::function<void(Ads::InitializationStatus)> onComplete) override;
    void SetRequestConfiguration(const Ads::RequestConfiguration& configuration) override;
    Ads::RequestConfiguration GetRequestConfiguration() const override;
    void NotifyAppState(Ads::AppState state) override;
    void LoadInterstitialAd(const std::string& adUnitId, const Ads::AdRequest& request,
                            Ads::LoadCallback<Ads::InterstitialAd> done) override;
    void LoadRewardedAd(const std::string& adUnitId, const Ads::AdRequest& request,
                        Ads::LoadCallback<Ads::RewardedAd> done) override;
    void LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation orientation,
                       const Ads::AdRequest& request, Ads::LoadCallback<Ads::AppOpenAd> done) override;
    std::shared_ptr<Ads::BannerView> CreateBannerView(const std::string& adUnitId, Ads::AdSize size,
                                                      Ads::AdPosition position) override;
    Ads::AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    std::string DeviceId() const override;

private:
    Ads::AdNetwork& For(Format format) const { return RoutedToSecond(format) ? *_second : *_first; }

    std::shared_ptr<Ads::AdNetwork> _first, _second;
    std::array<std::atomic<bool>, 3> _routes{};
    std::uint64_t _appStateToken = 0;
};

}  // namespace Sdk::Vast
