#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "lib/ads/AdTypes.h"
#include "lib/utils/Event.h"

namespace Engine {
class Button;
}

namespace KestovaLib::Ads {

// A button that offers a rewarded ad. It can be pressed exactly while the ads manager holds an ad
// that can be shown; a press asks for the ad, and an ad watched to the end runs the scene's
// `OnRewarded` calls and raises `Rewarded`, on the main thread, half a second after the reward
// (the ads manager's delay). Creates the ads manager if there is none yet.
class RewardedAdButton : public Engine::MonoBehaviour {
public:
    Engine::Button* Button = nullptr;  // scene data; empty: the button on this object
    // Scene data: what a watched ad calls, like a button's click list. The calls run even when
    // this button has gone by then (the player left the screen while the ad played), as long as
    // their targets live.
    Engine::CallList OnRewarded;

    // Every outcome of a press (Success, Skip or Fail), while this button lives.
    Utils::Event<RewardedAdStatus> Finished;
    // An ad of this button watched to the end, while this button lives.
    Utils::Event<> Rewarded;

    // What a press does; a scene may also call it from elsewhere.
    void ShowRewardedAd();

    static void Describe(Engine::TypeInfo<RewardedAdButton>& t);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleResult(RewardedAdStatus status);

    Engine::Ref<Engine::Button> _listened;  // the button this one listens to, to stop on destroy
    int _listener = 0;
};

}  // namespace KestovaLib::Ads
