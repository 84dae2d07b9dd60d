/*
 * Puts two ad networks behind one interface. A full-screen load reads its format's flag at the
 * moment of the call and goes to the chosen network together with its callback, so a change of
 * route affects only later loads. Settings and app-state notices go to both networks. Both
 * pointers must be set, as they are used without a check.
 */
#include "sdk/vast/NetworkSwitch.h"

namespace Sdk::Vast {

NetworkSwitch::NetworkSwitch(std::shared_ptr<Ads::AdNetwork> first, std::shared_ptr<Ads::AdNetwork> second)
    : _first(std::move(first)), _second(std::move(second)) {
    // Only the first network's event is passed on: both networks are notified of a state, so
    // listening to both could raise it twice here.
    _appStateToken = _first->AppStateChanged.Add([this](Ads::AppState s) { AppStateChanged.Raise(s); });
}

// The handler holds a bare `this`, and the first network is shared and may outlive the switch, so
// the subscription has to end here.
NetworkSwitch::~NetworkSwitch() { _first->AppStateChanged.Remove(_appStateToken); }

// The format's numeric value is the index, so it has to stay below 3, the size of the array.
void NetworkSwitch::Route(Format format, bool second) { _routes[static_cast<int>(format)] = second; }
bool NetworkSwitch::RoutedToSecond(Format format) const { return _routes[static_cast<int>(format)].load(); }

void NetworkSwitch::Initialize(std::function<void(Ads::InitializationStatus)> onComplete) {
    // The second network's completion is dropped; the caller's callback goes to the first alone,
    // so it does not tell whether the second is ready.
    _second->Initialize([](Ads::InitializationStatus) {});
    _first->Initialize(std::move(onComplete));
}

void NetworkSwitch::SetRequestConfiguration(const Ads::RequestConfiguration& configuration) {
    _first->SetRequestConfiguration(configuration);
    _second->SetRequestConfiguration(configuration);
}

Ads::RequestConfiguration NetworkSwitch::GetRequestConfiguration() const {
    return _first->GetRequestConfiguration();
}

void NetworkSwitch::NotifyAppState(Ads::AppState state) {
    _first->NotifyAppState(state);
    _second->NotifyAppState(state);
}

void NetworkSwitch::LoadInterstitialAd(const std::string& adUnitId, const Ads::AdRequest& request,
                                       Ads::LoadCallback<Ads::InterstitialAd> done) {
    For(Format::Interstitial).LoadInterstitialAd(adUnitId, request, std::move(done));
}

void NetworkSwitch::LoadRewardedAd(const std::string& adUnitId, const Ads::AdRequest& request,
                                   Ads::LoadCallback<Ads::RewardedAd> done) {
    For(Format::Rewarded).LoadRewardedAd(adUnitId, request, std::move(done));
}

void NetworkSwitch::LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation orientation,
                                  const Ads::AdRequest& request, Ads::LoadCallback<Ads::AppOpenAd> done) {
    For(Format::AppOpen).LoadAppOpenAd(adUnitId, orientation, request, std::move(done));
}

std::shared_ptr<Ads::BannerView> NetworkSwitch::CreateBannerView(const std::string& adUnitId,
                                                                 Ads::AdSize size, Ads::AdPosition position) {
    return _first->CreateBannerView(adUnitId, size, position);
}

Ads::AdSize NetworkSwitch::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    return _first->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
}

std::string NetworkSwitch::DeviceId() const { return _first->DeviceId(); }

}  // namespace Sdk::Vast
