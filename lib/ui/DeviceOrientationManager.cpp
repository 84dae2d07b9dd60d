#include "lib/ui/DeviceOrientationManager.h"

#include "engine/Time.h"

namespace KestovaLib::Ui {

using Engine::DeviceOrientation;
using Engine::Input;
using Engine::Screen;
using Engine::ScreenOrientation;

bool DeviceOrientationManager::IsVertical() {
    Initialize();
    return _isVerticalDelayed;
}

void DeviceOrientationManager::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // The first reading counts at once: a game started upright starts with upright layouts.
    _isVertical = _isVerticalDelayed = CheckIsVertical(Input::GetDeviceOrientation());
    _eventListener = Utils::FrameEventsListener::Create("_DeviceOrientationManager");
    _eventListener->OnUpdate.Subscribe(&DeviceOrientationManager::HandleUpdate);
}

void DeviceOrientationManager::SetLockOrientation(bool value) {
    _lockOrientation = value;
    if (value) {
        // The screen may still turn within the axis it is held on, never to the other one.
        const bool vertical = CheckIsVertical(Input::GetDeviceOrientation());
        Screen::AutorotateToLandscapeLeft = !vertical;
        Screen::AutorotateToLandscapeRight = !vertical;
        Screen::AutorotateToPortrait = vertical;
        Screen::AutorotateToPortraitUpsideDown = vertical;
        return;
    }
    Screen::AutorotateToLandscapeLeft = true;
    Screen::AutorotateToLandscapeRight = true;
    Screen::AutorotateToPortrait = true;
    Screen::AutorotateToPortraitUpsideDown = true;
    // From the first unlock on the manager turns the screen itself, so that it follows the device
    // at once instead of waiting for the phone's own rotation settings.
    _controlAutoRotationByScript = true;
    UpdateCustomAutoRotation();
}

void DeviceOrientationManager::HandleUpdate() {
    const DeviceOrientation device = Input::GetDeviceOrientation();
    if (!_lockOrientation) _isVertical = CheckIsVertical(device);
    if (_controlAutoRotationByScript) UpdateCustomAutoRotation();
    _isInputVertical = CheckIsVertical(device);

    if (_isVertical == _isVerticalDelayed) {
        _delay = 0;
    } else if (_delay > 0) {
        _delay -= Engine::Time::DeltaTime();
        if (_delay <= 0) {
            _delay = 0;
            _isVerticalDelayed = _isVertical;
        }
    } else {
        _delay = OrientationChangeDelay;
    }
}

void DeviceOrientationManager::UpdateCustomAutoRotation() {
    if (_lockOrientation) return;
    switch (Input::GetDeviceOrientation()) {
        case DeviceOrientation::Portrait:
            Screen::SetOrientation(ScreenOrientation::Portrait);
            break;
        case DeviceOrientation::PortraitUpsideDown:
            Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
            break;
        case DeviceOrientation::LandscapeLeft:
            Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
            break;
        case DeviceOrientation::LandscapeRight:
            Screen::SetOrientation(ScreenOrientation::LandscapeRight);
            break;
        default:
            break;  // lying flat or unknown: keep the last orientation
    }
}

bool DeviceOrientationManager::CheckIsVertical(DeviceOrientation orientation) {
    switch (orientation) {
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
            return true;
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight:
            return false;
        case DeviceOrientation::Unknown:
        case DeviceOrientation::FaceUp:
        case DeviceOrientation::FaceDown:
            return Screen::Height() > Screen::Width();
    }
    return false;
}

void DeviceOrientationManager::ResetStatics() {
    _isVertical = false;
    _isVerticalDelayed = false;
    _eventListener = nullptr;
    _initialized = false;
    _delay = 0;
    _lockOrientation = false;
    _controlAutoRotationByScript = false;
    _isInputVertical = false;
}

}  // namespace KestovaLib::Ui
