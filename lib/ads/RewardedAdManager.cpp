#include "lib/ads/RewardedAdManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "lib/ads/internal/LoadBackoff.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Ads {

using Engine::Log;

RewardedAdManager::RewardedAdManager(std::string rewardedADUnitID)
    : _rewardedADUnitID(std::move(rewardedADUnitID)),
      _backoff(std::make_unique<LoadBackoff>()),
      _inbox(MainThreadInbox::Make()) {
    LoadRewardedAd([] {});
}

RewardedAdManager::~RewardedAdManager() = default;

int RewardedAdManager::LoadFailures() const { return _backoff->Failures(); }

bool RewardedAdManager::CheckIsReady() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void RewardedAdManager::LoadRewardedAd(std::function<void()> onLoaded) {
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    Log::Info("Loading the rewarded ad.");
    Sdk::Ads::AdRequest request;
    const std::uint64_t serial = ++_loadSerial;
    _loading = true;
    Sdk::Ads::AdNetwork::Instance().LoadRewardedAd(
        _rewardedADUnitID, request,
        [inbox = _inbox, this, serial, onLoaded = std::move(onLoaded)](
            std::shared_ptr<Sdk::Ads::RewardedAd> ad, std::optional<Sdk::Ads::AdError> error) {
            inbox->Post([this, serial, onLoaded, ad = std::move(ad), error = std::move(error)]() mutable {
                if (serial != _loadSerial) {  // a newer load has started since
                    if (ad) ad->Destroy();
                    return;
                }
                _loading = false;
                if (!ad || error) {
                    Log::Error("Rewarded ad failed to load an ad with error : " +
                               (error ? error->ToString() : std::string()));
                    // Tried again after a growing wait, so one failed load does not leave the
                    // reward control dead for the rest of the run.
                    _backoff->Failed(Engine::Time::RealtimeSinceStartup());
                    return;
                }
                auto info = ad->GetResponseInfo();
                Log::Info("Rewarded ad loaded with response : " + (info ? info->ToString() : std::string()));
                _rewardedAd = std::move(ad);
                _backoff->Succeeded();
                if (onLoaded) onLoaded();
            });
        });
}

void RewardedAdManager::ShowRewardedAd(ResultCallback callback) {
    if (CheckIsReady()) {
        Log::Info("showing rewarded ad");
        auto showing = std::make_shared<Showing>();
        showing->callback = std::move(callback);
        RegisterEventHandlers(_rewardedAd, showing);
        _showing = true;
        _rewardedAd->Show([inbox = _inbox, showing](Sdk::Ads::Reward reward) {
            inbox->Post([showing, reward] {
                if (showing->rewarded) return;
                showing->rewarded = true;
                if (showing->callback) showing->callback(RewardedAdStatus::Success);
                Log::Info(fmt::format("rewarded ad finished {} {}", reward.Type, reward.Amount));
            });
        });
        return;
    }
    if (callback) callback(RewardedAdStatus::Fail);
    Log::Info("Ad cannot be showed");
}

void RewardedAdManager::RegisterEventHandlers(const std::shared_ptr<Sdk::Ads::RewardedAd>& ad,
                                              const std::shared_ptr<Showing>& showing) {
    auto inbox = _inbox;
    ad->OnAdPaid += [inbox](Sdk::Ads::AdValue value) {
        inbox->Post(
            [value] { Log::Info(fmt::format("Rewarded ad paid {} {}.", value.Value, value.CurrencyCode)); });
    };
    ad->OnAdImpressionRecorded +=
        [inbox] { inbox->Post([] { Log::Info("Rewarded ad recorded an impression."); }); };
    ad->OnAdClicked += [inbox] { inbox->Post([] { Log::Info("Rewarded ad was clicked."); }); };
    ad->OnAdFullScreenContentOpened +=
        [inbox] { inbox->Post([] { Log::Info("Rewarded ad full screen content opened."); }); };
    ad->OnAdFullScreenContentClosed += [inbox, this, showing] {
        inbox->Post([this, s = showing] {
            _showing = false;
            LoadRewardedAd(nullptr);
            Log::Info("Rewarded ad full screen content closed.");
            // Closed before the countdown ran out: the request ends without the reward instead of
            // waiting for ever.
            if (!s->rewarded && !s->ended) {
                s->ended = true;
                if (s->callback) s->callback(RewardedAdStatus::Skip);
            }
        });
    };
    ad->OnAdFullScreenContentFailed += [inbox, this, showing](Sdk::Ads::AdError error) {
        inbox->Post([this, s = showing, error] {
            _showing = false;
            if (!s->rewarded && !s->ended) {
                s->ended = true;
                if (s->callback) s->callback(RewardedAdStatus::Fail);
            }
            LoadRewardedAd(nullptr);
            Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
        });
    };
}

void RewardedAdManager::HandleUpdate() {
    _inbox->Drain();
    if (_loading || _showing) return;
    if (!_rewardedAd) {
        if (_backoff->Due(Engine::Time::RealtimeSinceStartup())) LoadRewardedAd(nullptr);
        return;
    }
    // An ad the network no longer lets show (it expired while the player was away) is replaced,
    // or the reward control would stay off for the rest of the run.
    if (!_rewardedAd->CanShowAd()) LoadRewardedAd(nullptr);
}

}  // namespace KestovaLib::Ads
