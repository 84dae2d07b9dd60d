#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "lib/ads/AdTypes.h"
#include "lib/ads/AdsConfig.h"
#include "lib/utils/Event.h"
#include "lib/utils/ReactiveProperty.h"
#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class AppOpenAdManager;
class MainThreadInbox;
class InterstitialAdManager;
class RewardedAdManager;
class GlobalBannerAdManager;

// The one object between the game and the ad network: created on first use from the "AdsManager"
// template, kept across scene loads. It owns a manager per ad format once the network reports that
// it has started, shows an app-open ad after every return to the foreground, and hands rewarded
// results to the game on the main thread, from its frame update.
class AdsManager : public Engine::MonoBehaviour {
public:
    using RewardedCallback = std::function<void(RewardedAdStatus)>;
    static constexpr float RewardedVideoCallbackDelay = 0.5f;

    AdsManager();
    ~AdsManager() override;

    static void Initialize();
    static AdsManager& Instance();
    static const std::string& GetAdUnitId(AdType type);
    static bool Initialized() { return _initialized; }
    static const std::vector<std::string>& TestIds() { return _testIds; }
    static inline bool SkipNextOpenAppAd = false;

    bool IsRewardedAdReady() const;
    bool IsInterstitialReady() const;
    float BannerHeightPixels() const;

    void ShowInterstitial();
    void ShowInterstitialOncePerSession();
    void ShowRewardedAd(RewardedCallback callback);
    void ShowGlobalBanner(Sdk::Ads::AdPosition position, bool fullWidth);
    void HideGlobalBanner();
    void SetNoAdsActive(bool active) { _noAdsActive = active; }
    // The game holds app-open ads back while its own live content is on (a stream): an ad over it
    // would cost the player the stream's audience.
    void SetOpenAppAdsHeld(bool held) { _openAppAdsHeld = held; }
    bool OpenAppAdsHeld() const { return _openAppAdsHeld; }

    Utils::Event<> OnRewardedAdShowed;
    Utils::Event<> OnOpenAppAdsShowed;
    Utils::ReactiveProperty<bool> IsFullscreenContentShowing{false};

    // Read-outs for tests and the inspector.
    RewardedAdStatus CurrentRewardedStatus() const { return _rewardedAdStatus; }
    bool DebugMode() const { return _debugMode; }
    float OpenAppAdsDelay() const { return _openAppAdsDelay; }
    InterstitialAdManager* Interstitials() const { return _interstitialAdManager.get(); }
    RewardedAdManager* Rewarded() const { return _rewardedAdManager.get(); }
    AppOpenAdManager* AppOpen() const { return _appOpenAdManager.get(); }
    GlobalBannerAdManager* GlobalBanner() const { return _globalBannerAdManager.get(); }

    static void Describe(Engine::TypeInfo<AdsManager>& t);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    const AdsConfig& Config() const { return _androidConfig; }
    void HandleAdsInitialize(const Sdk::Ads::InitializationStatus& status);
    void HandleAppStateChanged(Sdk::Ads::AppState state);
    Engine::Routine ShowOpenAppAds();
    void HandleInterstitialClosed();
    void HandleRewardedAdResult(std::uint64_t request, RewardedAdStatus status);
    void HandleOpenAppAdsClosed();

    // Template settings.
    bool _forceDebug = false;
    float _openAppAdsDelay = 0.2f;
    AdsConfig _androidConfig;
    std::vector<std::string> _templateTestIds;  // the template's "TestIds", copied once to the static

    std::unique_ptr<AppOpenAdManager> _appOpenAdManager;
    std::unique_ptr<InterstitialAdManager> _interstitialAdManager;
    std::unique_ptr<RewardedAdManager> _rewardedAdManager;
    RewardedCallback _rewardedAdCallback;
    RewardedAdStatus _rewardedAdStatus = RewardedAdStatus::None;
    bool _debugMode = false;
    std::unique_ptr<GlobalBannerAdManager> _globalBannerAdManager;
    bool _oncePerSessionInterstitialShowed = false;
    float _rewardTimer = 0;
    bool _noAdsActive = false;
    bool _triggerOpenAppAd = false;
    bool _openAppAdsHeld = false;
    // Which rewarded request is in progress: a result of an earlier one (an ad that reports its
    // reward after the player went on to the next) belongs to nobody.
    std::uint64_t _rewardedRequest = 0;

    // Where the network's completions and app-state reports wait for the frame update.
    std::shared_ptr<MainThreadInbox> _inbox;
    std::uint64_t _appStateToken = 0;
    std::weak_ptr<Sdk::Ads::AdNetwork> _subscribedNetwork;
    bool _subscribedToNullNetwork = false;

    static inline Engine::Ref<AdsManager> _instance;
    static inline bool _initialized = false;
    static inline std::vector<std::string> _testIds;
};

// The scene's way to make sure the ads manager exists: it creates it when its scene starts.
class AdsInitializer : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<AdsInitializer>&) {}

protected:
    void Start() override { AdsManager::Initialize(); }
};

// Makes the ads library's components known to scene files.
void RegisterAdsTypes();

}  // namespace KestovaLib::Ads
