#include "game/LongTapDescription.h"

#include "engine/ui/RectTransform.h"
#include "input/GlobalTouchInputController.h"
#include "lib/localization/LocalizationManager.h"

using Game::Scripts::Utils::GlobalTouchInputController;
using KestovaLib::Scripts::Localization::LocalizationManager;
using KestovaLib::Utils::Bind;

void LongTapDescription::OnEnable() { Subscribe(); }

// Subscribed once, when the page first opens, and for good: opening and closing the page again
// allocates nothing. A closed page answers no finger.
void LongTapDescription::Subscribe() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (_subscribed || !touch) return;  // the controller may start later: the next frame tries again
    // A held finger starts a drag when long taps do, and ends in a long click when they do not.
    touch->OnDragStart.Subscribe(Bind(this, &LongTapDescription::OnDragStart));
    touch->OnInputClick.Subscribe(Bind(this, &LongTapDescription::OnClick));
    touch->OnFingerDown.Subscribe(Bind(this, &LongTapDescription::OnFingerDown));
    _subscribed = true;
}

void LongTapDescription::OnDisable() {
    if (Card) Card->SetActive(false);
}

void LongTapDescription::OnDestroy() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (!_subscribed || !touch) return;
    touch->OnDragStart.Unsubscribe(Bind(this, &LongTapDescription::OnDragStart));
    touch->OnInputClick.Unsubscribe(Bind(this, &LongTapDescription::OnClick));
    touch->OnFingerDown.Unsubscribe(Bind(this, &LongTapDescription::OnFingerDown));
    _subscribed = false;
}

void LongTapDescription::Start() {
    if (Card) Card->SetActive(false);
}

void LongTapDescription::Update() { Subscribe(); }

void LongTapDescription::OnDragStart(Engine::Vector3 pos, bool isLongTap) {
    if (isLongTap) ShowAt(pos);
}

void LongTapDescription::OnClick(Engine::Vector3 pos, bool, bool isLongTap) {
    if (isLongTap) ShowAt(pos);
}

void LongTapDescription::OnFingerDown(Engine::Vector3) {
    if (Card && Card->ActiveSelf()) Card->SetActive(false);
}

void LongTapDescription::ShowAt(Engine::Vector3 pos) {
    if (!IsActiveAndEnabled()) return;
    for (std::size_t i = 0; i < Items.size() && i < Keys.size(); ++i) {
        if (!Items[i] || !Items[i]->ActiveInHierarchy()) continue;
        const auto* rt = Engine::RectTransform::Of(*Items[i]);
        if (!rt || !rt->ScreenRect().Contains({pos.x, pos.y})) continue;
        const LocalizationManager& texts = LocalizationManager::Instance();
        if (_title && i < TitleKeys.size()) _title->SetText(texts.Resolve(TitleKeys[i]));
        if (_description) _description->SetText(texts.Resolve(Keys[i]));
        if (Card) Card->SetActive(true);
        return;
    }
}

void LongTapDescription::Describe(Engine::TypeInfo<LongTapDescription>& t) {
    t.Field("Items", &LongTapDescription::Items)
        .Field("Keys", &LongTapDescription::Keys)
        .Field("TitleKeys", &LongTapDescription::TitleKeys)
        .Field("Card", &LongTapDescription::Card)
        .Field("_title", &LongTapDescription::_title)
        .Field("_description", &LongTapDescription::_description);
}
