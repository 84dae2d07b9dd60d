#include "CometCatcher.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "input/GlobalTouchInputController.h"
#include "lib/ads/AdsManager.h"
#include "lib/localization/LocalizationManager.h"

using Game::Scripts::Utils::GlobalTouchInputController;
using KestovaLib::Ads::AdsManager;
using KestovaLib::Ads::RewardedAdStatus;
using KestovaLib::Scripts::Localization::LocalizationManager;

void CometCatcher::Start() {
    if (auto* touch = GlobalTouchInputController::Instance()) {
        touch->OnDragStart.Subscribe(KestovaLib::Utils::Bind(this, &CometCatcher::OnDragStart));
        touch->OnDragStop.Subscribe(KestovaLib::Utils::Bind(this, &CometCatcher::OnDragStop));
    }
    LocalizationManager::OnLanguageChanged.Subscribe(KestovaLib::Utils::Bind(this, &CometCatcher::ShowCount));
    ShowCount();
}

void CometCatcher::OnDestroy() {
    if (auto* touch = GlobalTouchInputController::Instance()) {
        touch->OnDragStart.Unsubscribe(KestovaLib::Utils::Bind(this, &CometCatcher::OnDragStart));
        touch->OnDragStop.Unsubscribe(KestovaLib::Utils::Bind(this, &CometCatcher::OnDragStop));
    }
    LocalizationManager::OnLanguageChanged.Unsubscribe(
        KestovaLib::Utils::Bind(this, &CometCatcher::ShowCount));
}

void CometCatcher::OnDragStart(Engine::Vector3 pos, bool) { _dragStart = pos; }

// A drag counts as a swipe when it crossed enough of the screen sideways.
void CometCatcher::OnDragStop(Engine::Vector3 stopPos, Engine::Vector3) {
    Engine::Vector3 from = GlobalTouchInputController::GetTouchPositionRelative(_dragStart);
    Engine::Vector3 to = GlobalTouchInputController::GetTouchPositionRelative(stopPos);
    if (std::fabs(to.x - from.x) < SwipeDistance) return;
    ++Swipes;
    ++Comets;
    ShowCount();
}

void CometCatcher::WatchAd() {
    if (!AdsManager::Instance().IsRewardedAdReady()) return;
    // The result comes frames later, on the main thread; the scene may be gone by then.
    AdsManager::Instance().ShowRewardedAd([self = Engine::Ref<CometCatcher>(this)](RewardedAdStatus status) {
        if (status != RewardedAdStatus::Success) return;
        RewardPaid = true;
        ++Comets;
        if (self) self->ShowCount();
    });
}

void CometCatcher::ShowCount() {
    if (!CometsLabel) return;
    CometsLabel->SetText(LocalizationManager::Instance().ResolveFormat("comets.count", {Comets}));
}

void CometCatcher::Describe(Engine::TypeInfo<CometCatcher>& t) {
    t.Field("CometsLabel", &CometCatcher::CometsLabel)
        .Field("SwipeDistance", &CometCatcher::SwipeDistance)
        .Operation("WatchAd", &CometCatcher::WatchAd);
}
