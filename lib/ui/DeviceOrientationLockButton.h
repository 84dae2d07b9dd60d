#pragma once
#include "engine/MonoBehaviour.h"

namespace Engine {
template <class T>
class TypeInfo;
class Button;
class CanvasGroup;
}  // namespace Engine

namespace KestovaLib::Ui {

// The rotation-lock button: it comes up for a while whenever the device is turned, shows
// whether rotation is locked, toggles the lock when tapped, then fades away and lets taps through.
class DeviceOrientationLockButton : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<DeviceOrientationLockButton>& t);

    void HandleClick();

    float _showDuration = 7;       // scene data: seconds the button stays after a turn or a tap
    float _disappearDuration = 1;  // scene data: the fade at the end of that time
    Engine::Button* _button = nullptr;
    Engine::GameObject* _lockedState = nullptr;    // the look while rotation is locked
    Engine::GameObject* _unLockedState = nullptr;  // the look while it is not
    Engine::CanvasGroup* _canvasGroup = nullptr;   // fades the button and its looks

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowLockState();
    void SetTakesTaps(bool takes);

    bool _isVertical = false;  // the device's reading as last seen
    bool _isLocked = false;    // the lock as last seen
    float _timer = 0;          // seconds since the button was last shown or tapped
};

}  // namespace KestovaLib::Ui
