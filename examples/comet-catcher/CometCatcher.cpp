#include "CometCatcher.h"

#include "lib/localization/LocalizationManager.h"

using Game::Scripts::Utils::GlobalTouchInputController;
using KestovaLib::Scripts::Localization::LocalizationManager;
using KestovaLib::Utils::Bind;

void CometCatcher::Start() {
    if (auto* touch = GlobalTouchInputController::Instance())
        touch->OnSwipe.Subscribe(Bind(this, &CometCatcher::OnSwipe));
    LocalizationManager::OnLanguageChanged.Subscribe(Bind(this, &CometCatcher::ShowCount));
    ShowCount();
}

void CometCatcher::OnDestroy() {
    if (auto* touch = GlobalTouchInputController::Instance())
        touch->OnSwipe.Unsubscribe(Bind(this, &CometCatcher::OnSwipe));
    LocalizationManager::OnLanguageChanged.Unsubscribe(Bind(this, &CometCatcher::ShowCount));
}

// Comets fly sideways: a swipe up or down throws nothing.
void CometCatcher::OnSwipe(SwipeDirection direction, Engine::Vector3, Engine::Vector3) {
    if (direction != SwipeDirection::Left && direction != SwipeDirection::Right) return;
    ++Swipes;
    ++Comets;
    ShowCount();
}

void CometCatcher::AddBonusComet() {
    ++Bonuses;
    ++Comets;
    ShowCount();
}

void CometCatcher::ShowCount() {
    if (CometsLabel)
        CometsLabel->SetText(LocalizationManager::Instance().ResolveFormat("comets.count", {Comets}));
}

void CometCatcher::Describe(Engine::TypeInfo<CometCatcher>& t) {
    t.Field("CometsLabel", &CometCatcher::CometsLabel)
        .Operation("AddBonusComet", &CometCatcher::AddBonusComet);
}
