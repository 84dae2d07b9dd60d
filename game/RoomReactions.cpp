#include "game/RoomReactions.h"

#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "input/GlobalTouchInputController.h"
#include "lib/ui/UiUtils.h"

using Game::Scripts::Utils::GlobalTouchInputController;
using KestovaLib::Utils::Bind;

void RoomReactions::OnEnable() { Subscribe(); }

void RoomReactions::Subscribe() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (_subscribed || !touch) return;
    touch->OnInputClick.Subscribe(Bind(this, &RoomReactions::OnClick));
    _subscribed = true;
}

void RoomReactions::OnDisable() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (_subscribed && touch) touch->OnInputClick.Unsubscribe(Bind(this, &RoomReactions::OnClick));
    _subscribed = false;
}

void RoomReactions::Start() {
    if (Wave) Wave->SetActive(false);
}

void RoomReactions::Update() {
    Subscribe();
    if (_shownFor < 0) return;
    _shownFor += Engine::Time::DeltaTime();
    if (_shownFor >= WaveSeconds) {
        if (Wave) Wave->SetActive(false);
        _shownFor = -1;
    }
}

void RoomReactions::OnClick(Engine::Vector3 pos, bool, bool isLongTap) {
    if (isLongTap || KestovaLib::Scripts::Utils::UiUtils::IsPointerOverUi()) return;
    // Only the room's own rect: the HUD and the dock take no taps of their own in places.
    const auto* rt = Engine::RectTransform::Of(Owner());
    if (!rt || !rt->ScreenRect().Contains({pos.x, pos.y})) return;
    if (Wave) Wave->SetActive(true);
    _shownFor = 0;
}

void RoomReactions::Describe(Engine::TypeInfo<RoomReactions>& t) {
    t.Field("Wave", &RoomReactions::Wave).Field("WaveSeconds", &RoomReactions::WaveSeconds);
}
