#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "lib/ads/AdTypes.h"

// Ties the ads library to the game: makes sure the ads manager exists, lets the rewarded-ad button
// be pressed only while an ad can be shown, and pays the player for an ad watched to the end.
class Admob : public Engine::MonoBehaviour {
public:
    static constexpr int Reward = 10000;

    Engine::Button* RewardedAdButton = nullptr;  // scene data

    void ShowRewardedAd();
    // The result of every press: a watched ad pays the reward, and the new money is saved in the
    // same frame, so a crash right after cannot lose it.
    static void PayReward(KestovaLib::Ads::RewardedAdStatus status);

    static void Describe(Engine::TypeInfo<Admob>& t);

protected:
    void Awake() override;
    void Update() override;
};
