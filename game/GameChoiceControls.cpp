#include "game/GameChoiceControls.h"

#include <cmath>

#include "engine/Input.h"
#include "game/GameSelection.h"
#include "game/StreamsSettings.h"
#include "input/GlobalTouchInputController.h"

using Game::Scripts::Utils::GlobalTouchInputController;
using KestovaLib::Utils::Bind;

void GameChoiceControls::OnEnable() { Subscribe(); }

// Subscribed once for the component's life: the controller's events copy their list on every
// change, and a game choice that opens and closes with each stream must allocate nothing. While
// the choice is hidden its handlers let the fingers be.
void GameChoiceControls::Subscribe() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (_subscribed || !touch) return;  // the controller may start later: the next frame tries again
    touch->OnDragStart.Subscribe(Bind(this, &GameChoiceControls::OnDragStart));
    touch->OnDragStop.Subscribe(Bind(this, &GameChoiceControls::OnDragStop));
    _subscribed = true;
}

void GameChoiceControls::OnDisable() { _tracking = false; }

void GameChoiceControls::OnDestroy() {
    GlobalTouchInputController* touch = GlobalTouchInputController::Instance();
    if (!_subscribed || !touch) return;
    touch->OnDragStart.Unsubscribe(Bind(this, &GameChoiceControls::OnDragStart));
    touch->OnDragStop.Unsubscribe(Bind(this, &GameChoiceControls::OnDragStop));
    _subscribed = false;
}

void GameChoiceControls::Update() {
    Subscribe();
    for (Engine::Key key : Engine::Input::KeysPressed())
        if (key == Engine::Key::Escape) {
            Back();
            return;
        }
}

void GameChoiceControls::OnDragStart(Engine::Vector3 pos, bool isLongTap) {
    if (!IsActiveAndEnabled()) return;
    // A finger held still first is a long tap, not a swipe.
    _tracking = !isLongTap;
    _dragFrom = pos;
}

void GameChoiceControls::OnDragStop(Engine::Vector3 pos, Engine::Vector3) {
    if (!_tracking || !Selection || !IsActiveAndEnabled()) return;
    _tracking = false;
    const float width = static_cast<float>(Engine::Screen::Width());
    const float dx = pos.x - _dragFrom.x, dy = pos.y - _dragFrom.y;
    if (width <= 0 || std::fabs(dx) < SwipeDistance * width || std::fabs(dx) < std::fabs(dy)) return;
    // The cards follow the finger: pulled to the left, the next one comes in from the right.
    if (dx < 0)
        Selection->NextGame();
    else
        Selection->PreviousGame();
}

void GameChoiceControls::Back() {
    _tracking = false;
    if (Stream) {
        Stream->LeaveGameChoice();
        return;
    }
    if (GameSelectionMenu) GameSelectionMenu->SetActive(false);
    if (StreamMenu) StreamMenu->SetActive(false);
}

void GameChoiceControls::Describe(Engine::TypeInfo<GameChoiceControls>& t) {
    t.Field("Selection", &GameChoiceControls::Selection)
        .Field("Stream", &GameChoiceControls::Stream)
        .Field("StreamMenu", &GameChoiceControls::StreamMenu)
        .Field("GameSelectionMenu", &GameChoiceControls::GameSelectionMenu)
        .Field("SwipeDistance", &GameChoiceControls::SwipeDistance)
        .Operation("Back", &GameChoiceControls::Back);
}
