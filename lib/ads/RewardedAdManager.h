#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lib/ads/AdTypes.h"
#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class LoadBackoff;
class MainThreadInbox;

// Keeps one rewarded ad loaded, shows it on request and reports how it ended; loads a fresh ad
// after every showing. Owned by the ads manager, which runs its frame step.
class RewardedAdManager {
public:
    using ResultCallback = std::function<void(RewardedAdStatus)>;

    explicit RewardedAdManager(std::string rewardedADUnitID);
    ~RewardedAdManager();

    void ShowRewardedAd(ResultCallback callback);
    bool CheckIsReady() const;
    // Once per frame, on the main thread: acts on what the network reported since the last frame.
    void HandleUpdate();

    int LoadFailures() const;  // failed loads in a row, since the last that filled
    bool IsLoading() const { return _loading; }

private:
    // How far one showing has got, so that it reports at most one outcome besides the reward.
    struct Showing {
        ResultCallback callback;
        bool rewarded = false;
        bool ended = false;  // Skip or Fail already reported
    };

    void LoadRewardedAd(std::function<void()> onLoaded);
    void RegisterEventHandlers(const std::shared_ptr<Sdk::Ads::RewardedAd>& ad,
                               const std::shared_ptr<Showing>& showing);

    std::string _rewardedADUnitID;
    std::shared_ptr<Sdk::Ads::RewardedAd> _rewardedAd;
    std::uint64_t _loadSerial = 0;  // completions of an older load than the latest are dropped
    bool _loading = false;
    bool _showing = false;  // from the show until its close or failure to open
    std::unique_ptr<LoadBackoff> _backoff;
    std::shared_ptr<MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Ads
