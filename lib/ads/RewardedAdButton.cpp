#include "lib/ads/RewardedAdButton.h"

#include "engine/ui/Button.h"
#include "lib/ads/AdsManager.h"

namespace KestovaLib::Ads {

void RewardedAdButton::Describe(Engine::TypeInfo<RewardedAdButton>& t) {
    t.Field("Button", &RewardedAdButton::Button)
        .Field("OnRewarded", &RewardedAdButton::OnRewarded)
        .Operation("ShowRewardedAd", &RewardedAdButton::ShowRewardedAd);
}

void RewardedAdButton::Awake() {
    AdsManager::Initialize();
    if (!Button) Button = GetComponent<Engine::Button>();
    if (!Button) return;
    _listened = Button;
    _listener = Button->AddListener([this] { ShowRewardedAd(); });
}

void RewardedAdButton::OnDestroy() {
    if (Engine::Button* b = _listened.Get()) b->RemoveListener(_listener);
    _listened = nullptr;
}

void RewardedAdButton::Update() {
    if (!Button) return;
    const bool ready = AdsManager::Instance().IsRewardedAdReady();
    if (Button->interactable != ready) Button->interactable = ready;
}

void RewardedAdButton::ShowRewardedAd() {
    // The result comes frames later: the reward list goes with the request, and this button is
    // told only if it is still there.
    AdsManager::Instance().ShowRewardedAd(
        [self = Engine::Ref<RewardedAdButton>(this), calls = OnRewarded](RewardedAdStatus status) {
            if (status == RewardedAdStatus::Success)
                for (const Engine::PersistentCall& call : calls) call.Invoke();
            if (RewardedAdButton* button = self.Get()) button->HandleResult(status);
        });
}

void RewardedAdButton::HandleResult(RewardedAdStatus status) {
    Finished.Invoke(status);
    if (status == RewardedAdStatus::Success) Rewarded.Invoke();
}

}  // namespace KestovaLib::Ads
