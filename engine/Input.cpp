#include "engine/Input.h"

namespace Engine {

void Input::FeedTouches(const std::vector<RawFinger>& fingers) {
    // Built in a scratch list whose capacity is kept, so a steady frame allocates nothing.
    _scratch.clear();
    for (const auto& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.phase = TouchPhase::Began;
        for (const auto& old : _touches) {
            if (old.fingerId == f.id && old.phase != TouchPhase::Ended && old.phase != TouchPhase::Canceled) {
                t.deltaPosition = f.position - old.position;
                t.phase = (t.deltaPosition.x == 0 && t.deltaPosition.y == 0) ? TouchPhase::Stationary
                                                                             : TouchPhase::Moved;
            }
        }
        _scratch.push_back(t);
    }
    // Fingers that were down and are gone end this frame.
    for (const auto& old : _touches) {
        if (old.phase == TouchPhase::Ended || old.phase == TouchPhase::Canceled) continue;
        bool still = false;
        for (const auto& f : fingers) still = still || f.id == old.fingerId;
        if (!still) {
            Touch t = old;
            t.deltaPosition = {};
            t.phase = TouchPhase::Ended;
            _scratch.push_back(t);
        }
    }
    _touches.swap(_scratch);
}

void Input::FeedPointer(Vector2 position, bool held) {
    _pointer = position;
    _pointerPressed = held && !_pointerHeld;
    _pointerReleased = !held && _pointerHeld;
    _pointerHeld = held;
}

void Input::BeginFrame() {
    _withheld = false;
    _pointerPressed = _pointerReleased = false;
    _text.clear();
    _keys.clear();
}

void Input::Reset() {
    _withheld = false;
    _touches.clear();
    _pointer = {};
    _pointerHeld = _pointerPressed = _pointerReleased = false;
    _deviceOrientation = DeviceOrientation::Portrait;
    _text.clear();
    _keys.clear();
}

bool Screen::StandsLandscape(DeviceOrientation device, bool landscapeNow) {
    switch (_orientation) {
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown:
            return false;
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight:
            return true;
        case ScreenOrientation::AutoRotation:
            break;
    }
    if ((device == DeviceOrientation::Portrait && AutorotateToPortrait) ||
        (device == DeviceOrientation::PortraitUpsideDown && AutorotateToPortraitUpsideDown))
        return false;
    if ((device == DeviceOrientation::LandscapeLeft && AutorotateToLandscapeLeft) ||
        (device == DeviceOrientation::LandscapeRight && AutorotateToLandscapeRight))
        return true;
    return landscapeNow;
}

void Screen::Reset() {
    _width = 1080;
    _height = 1920;
    _orientation = ScreenOrientation::AutoRotation;
    _insets = {};
    AutorotateToPortrait = AutorotateToPortraitUpsideDown = AutorotateToLandscapeLeft =
        AutorotateToLandscapeRight = true;
}

}  // namespace Engine
