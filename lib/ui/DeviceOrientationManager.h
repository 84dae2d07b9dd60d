#pragma once
#include "engine/Input.h"
#include "engine/Object.h"
#include "lib/utils/FrameEventsListener.h"

namespace KestovaLib::Ui {

// Whether the game is held upright or sideways, with a short delay so that a brief tilt does not
// flip the layouts, and the player's rotation lock. A static manager: it starts on the first read
// of `IsVertical` and from then on runs once per frame through a persistent frame relay.
class DeviceOrientationManager {
public:
    // How long a new orientation must last before `IsVertical` follows it.
    static constexpr float OrientationChangeDelay = 0.618f;

    DeviceOrientationManager() = delete;

    // The delayed flag the layouts follow. The first read starts the manager.
    static bool IsVertical();
    // This frame's reading of the device, locked or not. Stays false until the manager starts.
    static bool IsInputVertical() { return _isInputVertical; }

    static bool LockOrientation() { return _lockOrientation; }
    // Locking keeps the screen on its current axis (upright both ways, or sideways both ways).
    static void SetLockOrientation(bool value);

    static void Initialize();

    // Every static back to its program-start state (tests, which start many games in one process).
    static void ResetStatics();

private:
    static void HandleUpdate();
    static void UpdateCustomAutoRotation();
    static bool CheckIsVertical(Engine::DeviceOrientation orientation);

    static inline bool _isVertical = false;
    static inline bool _isVerticalDelayed = false;
    static inline Engine::Ref<Utils::FrameEventsListener> _eventListener;
    static inline bool _initialized = false;
    static inline float _delay = 0;
    static inline bool _lockOrientation = false;
    static inline bool _controlAutoRotationByScript = false;
    static inline bool _isInputVertical = false;
};

}  // namespace KestovaLib::Ui
