#include "input/GlobalTouchInputController.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"

namespace Game::Scripts::Utils {

using Engine::Vector3;

namespace {

// One axis of a screen measure. A screen not yet sized (0 pixels) measures nothing rather than
// dividing by zero.
float PerPixels(float v, int pixels) { return pixels > 0 ? v / static_cast<float>(pixels) : 0.0f; }

bool ApproximatelyZero(float v) { return Engine::Approximately(v, 0); }

}  // namespace

float GlobalTouchInputController::RealNow() {
    return static_cast<float>(Engine::Time::RealtimeSinceStartup());
}

float GlobalTouchInputController::GetRelativeDragDistance(Vector3 pos0, Vector3 pos1) {
    const float dx = PerPixels(pos0.x - pos1.x, Engine::Screen::Width());
    const float dy = PerPixels(pos0.y - pos1.y, Engine::Screen::Height());
    return std::sqrt(dx * dx + dy * dy);
}

float GlobalTouchInputController::GetPinchDistance(Vector3 pos0, Vector3 pos1) {
    const float dx = PerPixels(std::fabs(pos0.x - pos1.x), Engine::Screen::Width());
    const float dy = PerPixels(std::fabs(pos0.y - pos1.y), Engine::Screen::Height());
    return std::sqrt(dx * dx + dy * dy);
}

Vector3 GlobalTouchInputController::GetTouchPositionRelative(Vector3 touchPosScreen) {
    return {PerPixels(touchPosScreen.x, Engine::Screen::Width()),
            PerPixels(touchPosScreen.y, Engine::Screen::Height()), touchPosScreen.z};
}

void GlobalTouchInputController::OnEventTriggerPointerDown(const Engine::PointerEventData&) {
    IsInputOnLockedArea = true;
}

void GlobalTouchInputController::OnEventTriggerPointerDown() { IsInputOnLockedArea = true; }

void GlobalTouchInputController::Awake() {
    _instance = this;
    _lastFingerDownTimeReal = 0;
    _lastClickTimeReal = 0;
    _lastFinger0DownPos = {};
    _isDragging = false;
    _wasFingerDownLastFrame = false;
    _dragStartPos = {};
    _dragFinalMomentumVector.clear();
    // Room for one sample past the kept ones, so that adding before trimming never grows the list.
    _dragFinalMomentumVector.reserve(MomentumSamplesCount + 1);
    _pinchStartPositions = {};
    _touchPositionLastFrame = {};
    _isPinching = false;
    _pinchStartDistance = 1;
    _isClickPrevented = false;
}

void GlobalTouchInputController::Update() {
    const int n = TouchWrapper::TouchCount();
    bool restarted = false;  // a drag picked up again after a pinch in this frame

    if (n == 0) IsInputOnLockedArea = false;
    // While a touch that began on a locked area lasts, no gesture is recognised.
    if (!IsInputOnLockedArea) {
        if (_isPinching) {
            if (n < 2) {
                StopPinch();
                _isPinching = false;
            } else if (n == 2) {
                UpdatePinch();
            }
            // A third finger holds the pinch as it is.
        } else if (n == 2) {
            StartPinch();
            _isPinching = true;
            _swipeCandidate = false;  // a drag that a pinch interrupted swipes no more
        }

        if (!_isPinching) {
            if (_wasPinchingLastFrame) {
                // One finger stayed from the pinch: it carries on as a drag from where it is.
                if (n >= 1) {
                    _isDragging = true;
                    _dragStartPos = TouchWrapper::PositionAt(0);
                    _swipeCandidate = false;
                    DragStart(_dragStartPos, false);
                    restarted = true;
                }
            } else if (_wasFingerDownLastFrame && n >= 1 && !_isDragging) {
                HoldTest();
            }

            if (_isDragging) {
                if (n >= 1) DragUpdate(TouchWrapper::PositionAt(0));
                if (_isDragging && n == 0) {
                    _isDragging = false;
                    DragStop(_lastFinger0DownPos);
                    Swipe(_lastFinger0DownPos);
                }
            }

            if (!_isDragging && !_wasPinchingLastFrame && !_wasDraggingLastFrame && !_isClickPrevented) {
                if (!_wasFingerDownLastFrame && n >= 1) {
                    _lastFingerDownTimeReal = RealNow();
                    _dragStartPos = TouchWrapper::PositionAt(0);
                    const Engine::Vector2 mean = TouchWrapper::AverageTouchPos();
                    FingerDown(Vector3(mean.x, mean.y, 0));
                }
                if (_wasFingerDownLastFrame && n == 0) Click();
            }
        }
    }

    if (_isDragging && !restarted && n >= 1) AddMovementSample();
    // A locked touch keeps the state from before it, so its release decides as that state says.
    if (!IsInputOnLockedArea) _wasFingerDownLastFrame = n > 0;
    if (_wasFingerDownLastFrame) _lastFinger0DownPos = TouchWrapper::PositionAt(0);
    _wasDraggingLastFrame = _isDragging;
    _wasPinchingLastFrame = _isPinching;
    if (n == 0) {
        _isClickPrevented = false;
        if (_isFingerDown) FingerUp();
    }
}

// ---- one finger

void GlobalTouchInputController::HoldTest() {
    const Vector3 pos = TouchWrapper::PositionAt(0);
    const float dist = GetRelativeDragDistance(pos, _dragStartPos);
    const float elapsed = RealNow() - _lastFingerDownTimeReal;

    if (OnLongTapProgress.HasSubscribers()) {
        const float progress = ApproximatelyZero(clickDurationThreshold)
                                   ? 0.0f
                                   : Engine::Clamp01(elapsed / clickDurationThreshold);
        OnLongTapProgress.Invoke(progress);
    }

    const bool isLongTap = elapsed > clickDurationThreshold;
    const bool moved = elapsed >= DragDurationThreshold && dist >= dragStartDistanceThresholdRelative;
    if (!moved && !(longTapStartsDrag && isLongTap)) return;

    // Anchored where the finger was last frame; the way there from the touch-down point is eased in
    // by the correction offset so that the dragged thing does not jump.
    _dragStartOffset = _lastFinger0DownPos - _dragStartPos;
    // A finger held still first is a long tap, not a swipe.
    _swipeCandidate = moved && !isLongTap;
    _swipeFrom = _dragStartPos;
    _dragStartPos = _lastFinger0DownPos;
    _isDragging = true;
    DragStart(_dragStartPos, isLongTap);
}

void GlobalTouchInputController::DragStart(Vector3 pos, bool isLongTap) {
    OnDragStart.Invoke(pos, isLongTap);
    _prevDragPos = pos;
    _isClickPrevented = true;
    _timeSinceDragStart = 0;
    _dragFinalMomentumVector.clear();
}

void GlobalTouchInputController::DragUpdate(Vector3 pos) {
    // Nobody listening: the drag's clock and its smoothing wait for a listener.
    if (!OnDragUpdate.HasSubscribers()) return;
    const float dt = Engine::Time::DeltaTime();
    _timeSinceDragStart += dt;
    const Vector3 correctionOffset = _dragStartOffset * Engine::Clamp01(_timeSinceDragStart * 10);
    OnDragUpdate.Invoke(_dragStartPos, pos, correctionOffset, pos - _prevDragPos);
    _prevDragPos = _prevDragPos + (pos - _prevDragPos) * Engine::Clamp01(dt * 10);
}

void GlobalTouchInputController::AddMovementSample() {
    _dragFinalMomentumVector.push_back(TouchWrapper::PositionAt(0) - _lastFinger0DownPos);
    if (_dragFinalMomentumVector.size() > static_cast<std::size_t>(MomentumSamplesCount))
        _dragFinalMomentumVector.erase(_dragFinalMomentumVector.begin());
}

void GlobalTouchInputController::DragStop(Vector3 pos) {
    if (OnDragStop.HasSubscribers()) {
        Vector3 momentum;
        for (const Vector3& s : _dragFinalMomentumVector) momentum += s;
        if (!_dragFinalMomentumVector.empty())
            momentum = momentum / static_cast<float>(_dragFinalMomentumVector.size());
        OnDragStop.Invoke(pos, momentum);
    }
    _dragFinalMomentumVector.clear();
}

void GlobalTouchInputController::Swipe(Vector3 to) {
    if (!_swipeCandidate) return;
    _swipeCandidate = false;
    if (!OnSwipe.HasSubscribers()) return;
    const float dx = to.x - _swipeFrom.x, dy = to.y - _swipeFrom.y;
    const bool sideways = std::fabs(dx) >= std::fabs(dy);
    const float way = sideways ? PerPixels(std::fabs(dx), Engine::Screen::Width())
                               : PerPixels(std::fabs(dy), Engine::Screen::Height());
    if (way <= 0 || way < swipeDistanceThresholdRelative) return;
    const SwipeDirection direction = sideways ? (dx < 0 ? SwipeDirection::Left : SwipeDirection::Right)
                                              : (dy < 0 ? SwipeDirection::Down : SwipeDirection::Up);
    OnSwipe.Invoke(direction, _swipeFrom, to);
}

void GlobalTouchInputController::Click() {
    const float now = RealNow();
    if (OnInputClick.HasSubscribers()) {
        const bool isDoubleClick = now - _lastClickTimeReal < doubleclickDurationThreshold;
        const bool isLongTap = now - _lastFingerDownTimeReal > clickDurationThreshold;
        OnInputClick.Invoke(_lastFinger0DownPos, isDoubleClick, isLongTap);
    }
    _lastClickTimeReal = now;
}

void GlobalTouchInputController::FingerDown(Vector3 pos) {
    _isFingerDown = true;
    OnFingerDown.Invoke(pos);
}

void GlobalTouchInputController::FingerUp() {
    _isFingerDown = false;
    OnFingerUp.Invoke();
}

// ---- two fingers

void GlobalTouchInputController::PinchFingers(Vector3& p0, Vector3& p1) {
    Vector3 pos[2];
    int id[2] = {-1, -1};
    TouchWrapper::FingerAt(0, pos[0], id[0]);
    TouchWrapper::FingerAt(1, pos[1], id[1]);
    // Line the fingers up with the slots they had: swapped in the list, they are swapped back.
    if (id[0] == _pinchFingerIds[1] || id[1] == _pinchFingerIds[0]) {
        std::swap(pos[0], pos[1]);
        std::swap(id[0], id[1]);
    }
    bool fresh = false;
    for (int s = 0; s < 2; ++s)
        if (id[s] != _pinchFingerIds[static_cast<std::size_t>(s)]) {
            _pinchFingerIds[static_cast<std::size_t>(s)] = id[s];
            _touchPositionLastFrame[static_cast<std::size_t>(s)] = pos[s];
            fresh = true;
        }
    if (fresh) {
        // The pinch goes on between the new pair, measured from here.
        _pinchVectorLastFrame = pos[1] - pos[0];
        _prevPinchDistance = GetPinchDistance(pos[0], pos[1]);
    }
    p0 = pos[0];
    p1 = pos[1];
}

void GlobalTouchInputController::StartPinch() {
    Vector3 p0, p1;
    TouchWrapper::FingerAt(0, p0, _pinchFingerIds[0]);
    TouchWrapper::FingerAt(1, p1, _pinchFingerIds[1]);
    _touchPositionLastFrame[0] = _pinchStartPositions[0] = p0;
    _touchPositionLastFrame[1] = _pinchStartPositions[1] = p1;
    _pinchStartDistance = _prevPinchDistance =
        GetPinchDistance(_pinchStartPositions[0], _pinchStartPositions[1]);
    if (OnPinchStart.HasSubscribers()) OnPinchStart.Invoke((p0 + p1) * 0.5f, _pinchStartDistance);
    _isClickPrevented = true;
    _totalFingerMovement = 0;
    _pinchVectorLastFrame = p1 - p0;
}

void GlobalTouchInputController::UpdatePinch() {
    Vector3 p0, p1;
    PinchFingers(p0, p1);
    const float dist = GetPinchDistance(p0, p1);
    const Vector3 cur = p1 - p0;
    const Vector3 last = _pinchVectorLastFrame;

    float angle = 0;
    if (!ApproximatelyZero((last - cur).Magnitude())) {
        const float turn = last.x * cur.y - last.y * cur.x;  // positive from the x axis toward y
        angle = (turn < 0 ? -1.0f : 1.0f) * Engine::Angle(cur, last);
    }
    // Turning the fingers without changing their gap gives no per-pixel figure.
    const float gapChange = std::fabs(last.Magnitude() - cur.Magnitude());
    const float normalized = ApproximatelyZero(gapChange) ? 0.0f : angle / gapChange;

    const Vector3 rel0 = GetTouchPositionRelative(p0 - _touchPositionLastFrame[0]);
    const Vector3 rel1 = GetTouchPositionRelative(p1 - _touchPositionLastFrame[1]);

    // A tilt is both fingers sliding the same way up or down while side by side.
    const float up0 = Engine::Normalize(rel0).y;
    const float up1 = Engine::Normalize(rel1).y;
    const float side = std::fabs(Engine::Normalize(cur).x);
    float tilt = 0;
    if (Engine::Sign(up0) == Engine::Sign(up1) && std::fabs(up0) > tiltMoveDotTreshold &&
        std::fabs(up1) > tiltMoveDotTreshold && side >= tiltHorizontalDotThreshold)
        tilt = (rel0.y + rel1.y) * 0.5f;

    _totalFingerMovement += rel0.Magnitude() + rel1.Magnitude();
    const Vector3 center = (p0 + p1) * 0.5f;

    if (OnPinchUpdate.HasSubscribers())
        OnPinchUpdate.Invoke(center, dist, _pinchStartDistance, _prevPinchDistance - dist);
    _prevPinchDistance = dist;

    if (OnPinchUpdateExtended.HasSubscribers()) {
        PinchUpdateData data;
        data.PinchAngleDelta = angle;
        data.PinchAngleDeltaNormalized = normalized;
        data.PinchCenter = center;
        data.PinchDistance = dist;
        data.PinchStartDistance = _pinchStartDistance;
        data.PinchTiltDelta = tilt;
        data.PinchTotalFingerMovement = _totalFingerMovement;
        OnPinchUpdateExtended.Invoke(data);
    }

    _pinchVectorLastFrame = cur;
    _touchPositionLastFrame[0] = p0;
    _touchPositionLastFrame[1] = p1;
}

void GlobalTouchInputController::StopPinch() {
    // The drag that may follow starts where the remaining finger is, with nothing to ease in.
    _dragStartOffset = {};
    OnPinchStop.Invoke();
}

void GlobalTouchInputController::Describe(Engine::TypeInfo<GlobalTouchInputController>& t) {
    using C = GlobalTouchInputController;
    t.Field("clickDurationThreshold", &C::clickDurationThreshold)
        .Field("doubleclickDurationThreshold", &C::doubleclickDurationThreshold)
        .Field("tiltMoveDotTreshold", &C::tiltMoveDotTreshold)
        .Field("tiltHorizontalDotThreshold", &C::tiltHorizontalDotThreshold)
        .Field("dragStartDistanceThresholdRelative", &C::dragStartDistanceThresholdRelative)
        .Field("longTapStartsDrag", &C::longTapStartsDrag)
        .Field("swipeDistanceThresholdRelative", &C::swipeDistanceThresholdRelative)
        .Field("IsInputOnLockedArea", &C::IsInputOnLockedArea)
        .Operation("OnEventTriggerPointerDown", static_cast<void (C::*)()>(&C::OnEventTriggerPointerDown));
}

}  // namespace Game::Scripts::Utils
