#include "game/Admob.h"
#include "game/CareerStats.h"

#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/StreamsSettings.h"
#include "lib/ads/AdsManager.h"

using KestovaLib::Ads::AdsManager;
using KestovaLib::Ads::RewardedAdStatus;

void Admob::Describe(Engine::TypeInfo<Admob>& t) {
    t.Field("RewardedAdButton", &Admob::RewardedAdButton).Operation("ShowRewardedAd", &Admob::ShowRewardedAd);
}

void Admob::Awake() { AdsManager::Initialize(); }

void Admob::Update() {
    AdsManager::Instance().SetOpenAppAdsHeld(StreamsSettings::Live);
    if (!RewardedAdButton) return;
    const bool ready = AdsManager::Instance().IsRewardedAdReady();
    if (RewardedAdButton->interactable != ready) RewardedAdButton->interactable = ready;
}

void Admob::ShowRewardedAd() { AdsManager::Instance().ShowRewardedAd(&Admob::PayReward); }

void Admob::PayReward(RewardedAdStatus status) {
    if (status != RewardedAdStatus::Success) return;
    const std::int32_t before = Main::Money;
    Main::Money = GameMath::Add(Main::Money, Reward);
    DayPlanner::CountIncome(static_cast<std::int64_t>(Main::Money) - before);
    CareerStats::Earn(MoneySource::Ads, static_cast<std::int64_t>(Main::Money) - before);
    CareerStats::CountAd();
    Main::SaveProgress();  // kept at once, with the rest of the day as it stands
}
