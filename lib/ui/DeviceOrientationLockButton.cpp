#include "lib/ui/DeviceOrientationLockButton.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "lib/ui/DeviceOrientationManager.h"

namespace KestovaLib::Ui {

void DeviceOrientationLockButton::Describe(Engine::TypeInfo<DeviceOrientationLockButton>& t) {
    t.Field("_showDuration", &DeviceOrientationLockButton::_showDuration)
        .Field("_disappearDuration", &DeviceOrientationLockButton::_disappearDuration)
        .Field("_button", &DeviceOrientationLockButton::_button)
        .Field("_lockedState", &DeviceOrientationLockButton::_lockedState)
        .Field("_unLockedState", &DeviceOrientationLockButton::_unLockedState)
        .Field("_canvasGroup", &DeviceOrientationLockButton::_canvasGroup)
        .Operation("HandleClick", &DeviceOrientationLockButton::HandleClick);
}

void DeviceOrientationLockButton::Awake() {
    // The button may outlive this component (another object's piece of the same screen).
    if (_button)
        _button->AddListener([self = Engine::Ref<DeviceOrientationLockButton>(this)] {
            if (DeviceOrientationLockButton* button = self.Get()) button->HandleClick();
        });
    if (_canvasGroup) _canvasGroup->alpha = 0;
    ShowLockState();
}

void DeviceOrientationLockButton::HandleClick() {
    _timer = 0;  // a tap keeps the button up for another full period
    DeviceOrientationManager::SetLockOrientation(!DeviceOrientationManager::LockOrientation());
}

void DeviceOrientationLockButton::Update() {
    // A turn of the device, undelayed, brings the button back.
    if (_isVertical != DeviceOrientationManager::IsInputVertical()) {
        SetTakesTaps(true);
        _timer = 0;
        if (_canvasGroup) _canvasGroup->alpha = 1;
        _isVertical = DeviceOrientationManager::IsInputVertical();
    }
    // Someone else may lock or unlock: the look follows.
    if (_isLocked != DeviceOrientationManager::LockOrientation()) {
        _isLocked = DeviceOrientationManager::LockOrientation();
        ShowLockState();
    }
    if (_timer < _showDuration) {
        _timer += Engine::Time::DeltaTime();
        // A zero fade length makes the button vanish in one step rather than divide by zero.
        const float opacity = _disappearDuration > 0 ? (_showDuration - _timer) / _disappearDuration
                                                     : (_timer < _showDuration ? 1.0f : 0.0f);
        if (_canvasGroup) _canvasGroup->alpha = std::clamp(opacity, 0.0f, 1.0f);
        if (_timer >= _showDuration) SetTakesTaps(false);  // faded out: taps reach what lies below
    }
}

void DeviceOrientationLockButton::ShowLockState() {
    if (_lockedState) _lockedState->SetActive(_isLocked);
    if (_unLockedState) _unLockedState->SetActive(!_isLocked);
}

void DeviceOrientationLockButton::SetTakesTaps(bool takes) {
    if (!_button) return;
    if (Engine::Graphic* target = _button->TargetGraphic()) target->raycastTarget = takes;
}

}  // namespace KestovaLib::Ui
