#include "lib/ads/AdsManager.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "lib/ads/AppOpenAdManager.h"
#include "lib/ads/ConsentManager.h"
#include "lib/ads/GlobalBannerAdManager.h"
#include "lib/ads/InterstitialAdManager.h"
#include "lib/ads/RewardedAdManager.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

using Engine::Log;

AdsManager::AdsManager() : _inbox(MainThreadInbox::Make()) {}
AdsManager::~AdsManager() = default;

void AdsManager::Initialize() {
    if (_instance) return;
    Log::Info("app version: " + Engine::Application::Version());

    Engine::GameObject* copy = nullptr;
    if (const Engine::Template* t = Engine::Resources::Load("AdsManager")) copy = Engine::Instantiate(*t);
    if (copy && !copy->GetComponent<AdsManager>()) {
        Log::Error("The AdsManager template holds no AdsManager");
        Engine::DestroyImmediate(copy);
        copy = nullptr;
    }
    if (!copy) {
        // Without its template the game still runs: no unit ids, so no ad fills, and nothing else
        // breaks.
        copy = Engine::Runtime::Current().CreateObject("__AdsManager");
        copy->AddComponent<AdsManager>();
    }
    copy->SetName("__AdsManager");
    Engine::DontDestroyOnLoad(copy);
    AdsManager* self = copy->GetComponent<AdsManager>();
    _instance = self;
    if (_testIds.empty()) _testIds = self->_templateTestIds;

    auto& network = Sdk::Ads::AdNetwork::Instance();
    self->_subscribedNetwork = Sdk::Ads::AdNetwork::Installed();
    self->_subscribedToNullNetwork = Sdk::Ads::AdNetwork::Installed() == nullptr;
    // The network reports from its own thread: the report waits in the inbox for the frame update.
    self->_appStateToken =
        network.AppStateChanged.Add([inbox = self->_inbox, self](Sdk::Ads::AppState state) {
            inbox->Post([self, state] { self->HandleAppStateChanged(state); });
        });
    if (self->_forceDebug) self->_debugMode = true;
    network.SetRequestConfiguration(Sdk::Ads::RequestConfiguration{_testIds});
    network.Initialize([inbox = self->_inbox, self](Sdk::Ads::InitializationStatus status) {
        inbox->Post([self, status = std::move(status)] { self->HandleAdsInitialize(status); });
    });
}

AdsManager& AdsManager::Instance() {
    if (!_instance) Initialize();
    return *_instance;
}

const std::string& AdsManager::GetAdUnitId(AdType type) {
    AdsManager& m = Instance();
    return m.Config().GetAdId(type, m._debugMode);
}

void AdsManager::OnDestroy() {
    // Only the end of a run destroys the manager (a test's world, say); the next run starts anew.
    if (_instance.Get() == this || !_instance) _initialized = false;
    if (_appStateToken == 0) return;
    if (auto network = _subscribedNetwork.lock())
        network->AppStateChanged.Remove(_appStateToken);
    else if (_subscribedToNullNetwork && !Sdk::Ads::AdNetwork::Installed())
        Sdk::Ads::AdNetwork::Instance().AppStateChanged.Remove(_appStateToken);
    _appStateToken = 0;
}

void AdsManager::HandleAdsInitialize(const Sdk::Ads::InitializationStatus&) {
    if (_initialized && _interstitialAdManager) return;  // a second report of the same start
    _appOpenAdManager = std::make_unique<AppOpenAdManager>(GetAdUnitId(AdType::OpenApp));
    _interstitialAdManager = std::make_unique<InterstitialAdManager>(GetAdUnitId(AdType::Interstitial));
    _rewardedAdManager = std::make_unique<RewardedAdManager>(GetAdUnitId(AdType::Rewarded));
    _globalBannerAdManager = std::make_unique<GlobalBannerAdManager>();
    _initialized = true;
}

void AdsManager::HandleAppStateChanged(Sdk::Ads::AppState state) {
    Log::Info(std::string("AppStateChanged") + Sdk::Ads::ToString(state));
    if (state == Sdk::Ads::AppState::Foreground) _triggerOpenAppAd = true;
}

// ---- interstitials ----

void AdsManager::ShowInterstitial() {
    if (!_initialized || _noAdsActive) return;
    IsFullscreenContentShowing.SetValue(true);
    _interstitialAdManager->ShowAd([this] { HandleInterstitialClosed(); });
}

void AdsManager::ShowInterstitialOncePerSession() {
    if (!_initialized || _oncePerSessionInterstitialShowed) return;
    _oncePerSessionInterstitialShowed = true;
    ShowInterstitial();
}

void AdsManager::HandleInterstitialClosed() { IsFullscreenContentShowing.SetValue(false); }

bool AdsManager::IsInterstitialReady() const {
    return _interstitialAdManager && _interstitialAdManager->CheckIsReady();
}

// ---- rewarded ----

void AdsManager::ShowRewardedAd(RewardedCallback callback) {
    OnRewardedAdShowed.Invoke();
    if (_noAdsActive) {
        if (callback) callback(RewardedAdStatus::Success);
        return;
    }
    if (_initialized && _rewardedAdStatus == RewardedAdStatus::None) {
        _rewardedAdCallback = std::move(callback);
        _rewardedAdStatus = RewardedAdStatus::Waiting;
        IsFullscreenContentShowing.SetValue(true);
        _rewardedAdManager->ShowRewardedAd(
            [this, request = ++_rewardedRequest](RewardedAdStatus s) { HandleRewardedAdResult(request, s); });
        return;
    }
    if (callback) callback(RewardedAdStatus::Fail);
}

void AdsManager::HandleRewardedAdResult(std::uint64_t request, RewardedAdStatus status) {
    // A result with no request in progress, or of an earlier request, has nobody to go to.
    if (_rewardedAdStatus == RewardedAdStatus::None || request != _rewardedRequest) return;
    // A reward already earned stands: a close or a failure reported after it must not take the
    // player's money away.
    if (_rewardedAdStatus == RewardedAdStatus::Success && status != RewardedAdStatus::Success) return;
    _rewardTimer = RewardedVideoCallbackDelay;
    _rewardedAdStatus = status;
}

bool AdsManager::IsRewardedAdReady() const {
    return _rewardedAdManager && _rewardedAdManager->CheckIsReady();
}

// ---- app-open ----

Engine::Routine AdsManager::ShowOpenAppAds() {
    co_await Engine::WaitForSeconds{_openAppAdsDelay};
    if (!_appOpenAdManager) co_return;
    // Never over the consent form, another full-screen ad or the game's live content: the ad on
    // screen keeps the flag until it closes, and the loaded app-open ad waits for the next return.
    const char* held = IsFullscreenContentShowing.Value()         ? "another full-screen ad is showing"
                       : Scripts::ConsentManager::IsFormShowing() ? "the consent form is showing"
                       : _openAppAdsHeld                          ? "the game holds app-open ads"
                                                                  : nullptr;
    if (held) {
        Log::Info(std::string("App open ad not shown: ") + held);
        OnOpenAppAdsShowed.Invoke();
        co_return;
    }
    IsFullscreenContentShowing.SetValue(true);
    _appOpenAdManager->ShowAd([this] { HandleOpenAppAdsClosed(); });
    OnOpenAppAdsShowed.Invoke();
}

void AdsManager::HandleOpenAppAdsClosed() { IsFullscreenContentShowing.SetValue(false); }

// ---- banners ----

void AdsManager::ShowGlobalBanner(Sdk::Ads::AdPosition position, bool fullWidth) {
    if (!_initialized || _noAdsActive) return;
    _globalBannerAdManager->LoadAndShowAd(position, fullWidth);
}

void AdsManager::HideGlobalBanner() {
    if (!_initialized || _noAdsActive) return;
    _globalBannerAdManager->HideAd();
}

float AdsManager::BannerHeightPixels() const {
    if (!_initialized) return 101.0f;
    return _globalBannerAdManager ? _globalBannerAdManager->GetBannerHeight() : 0.0f;
}

// ---- the frame ----

void AdsManager::Update() {
    _inbox->Drain();

    if (_triggerOpenAppAd) {
        _triggerOpenAppAd = false;
        if (SkipNextOpenAppAd)
            SkipNextOpenAppAd = false;
        else
            StartCoroutine(ShowOpenAppAds());
    }

    if (_rewardedAdStatus == RewardedAdStatus::Success || _rewardedAdStatus == RewardedAdStatus::Skip ||
        _rewardedAdStatus == RewardedAdStatus::Fail) {
        if (_rewardTimer > 0) {
            _rewardTimer -= Engine::Time::DeltaTime();
        } else {
            if (_rewardedAdCallback) {
                try {
                    _rewardedAdCallback(_rewardedAdStatus);
                } catch (const std::exception& e) {
                    Log::Error(e.what());
                } catch (...) {
                    Log::Error("unknown exception in the rewarded ad callback");
                }
            }
            _rewardedAdStatus = RewardedAdStatus::None;
            _rewardedAdCallback = nullptr;
            IsFullscreenContentShowing.SetValue(false);
        }
    }

    if (_interstitialAdManager) _interstitialAdManager->HandleUpdate();
    if (_appOpenAdManager) _appOpenAdManager->HandleUpdate();
    // The rewarded manager's results of this frame start their delay from the next frame on, so
    // the game never hears of a reward sooner than the delay after it was earned.
    if (_rewardedAdManager) _rewardedAdManager->HandleUpdate();
    if (_globalBannerAdManager) _globalBannerAdManager->HandleUpdate();
}

void AdsManager::Describe(Engine::TypeInfo<AdsManager>& t) {
    t.Field("_forceDebug", &AdsManager::_forceDebug)
        .Field("_openAppAdsDelay", &AdsManager::_openAppAdsDelay)
        .Field("_androidConfig", &AdsManager::_androidConfig)
        .Field("TestIds", &AdsManager::_templateTestIds)
        .Static("Initialized", &AdsManager::_initialized)
        .Static("SkipNextOpenAppAd", &AdsManager::SkipNextOpenAppAd)
        .Static("TestIds", &AdsManager::_testIds);
}

}  // namespace KestovaLib::Ads
