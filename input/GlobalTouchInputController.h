#pragma once
#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "input/TouchWrapper.h"
#include "lib/utils/Event.h"

namespace Game::Scripts::Utils {

// Turns the fingers on the screen into gestures: finger down and up, clicks (double and long),
// long-tap progress, drags with a release momentum, swipes, and two-finger pinches. One per scene is
// enough; whoever wants gestures subscribes to its events through Instance().
class GlobalTouchInputController : public Engine::MonoBehaviour {
public:
    using Vector3 = Engine::Vector3;
    using TouchWrapper = Game::Scripts::Utils::TouchWrapper;

    // What one frame of a pinch measured. A plain value: every subscriber gets its own copy and
    // may keep it.
    struct PinchUpdateData {
        float PinchAngleDelta = 0;            // degrees the finger-to-finger line turned since last frame
        float PinchAngleDeltaNormalized = 0;  // that angle per pixel of change of the fingers' gap
        Vector3 PinchCenter;                  // midpoint of the two fingers, pixels
        float PinchDistance = 0;              // relative finger distance now
        float PinchStartDistance = 0;         // relative finger distance at the start
        float PinchTiltDelta = 0;             // both fingers' mean vertical move, relative; 0 when no tilt
        float PinchTotalFingerMovement = 0;   // relative distance both fingers moved since the start
    };

    using InputDragStartDelegate = KestovaLib::Utils::Callback<Vector3, bool>;
    using Input1PositionDelegate = KestovaLib::Utils::Callback<Vector3>;
    using DragUpdateDelegate = KestovaLib::Utils::Callback<Vector3, Vector3, Vector3, Vector3>;
    using DragStopDelegate = KestovaLib::Utils::Callback<Vector3, Vector3>;
    using PinchStartDelegate = KestovaLib::Utils::Callback<Vector3, float>;
    using PinchUpdateDelegate = KestovaLib::Utils::Callback<Vector3, float, float, float>;
    using PinchUpdateExtendedDelegate = KestovaLib::Utils::Callback<PinchUpdateData>;
    using InputLongTapProgress = KestovaLib::Utils::Callback<float>;
    using InputClickDelegate = KestovaLib::Utils::Callback<Vector3, bool, bool>;

    // Which way a swipe went on the screen (up is toward the top of the screen).
    enum class SwipeDirection { Left, Right, Up, Down };
    using SwipeDelegate = KestovaLib::Utils::Callback<SwipeDirection, Vector3, Vector3>;

    static constexpr float DragDurationThreshold = 0.01f;  // a touch this young moves without dragging
    static constexpr int MomentumSamplesCount = 5;         // frames of movement the release momentum averages

    // Settings (scene data).
    float clickDurationThreshold = 0.7f;
    float doubleclickDurationThreshold = 0.5f;
    float tiltMoveDotTreshold = 0.7f;
    float tiltHorizontalDotThreshold = 0.5f;
    float dragStartDistanceThresholdRelative = 0.05f;
    bool longTapStartsDrag = true;
    // A drag that began by moving (not by holding, not out of a pinch) and went this far along its
    // main axis, of the screen's width sideways or of its height up and down, is also a swipe.
    float swipeDistanceThresholdRelative = 0.12f;

    // The controller created last; null once it is destroyed.
    static GlobalTouchInputController* Instance() { return _instance.Get(); }

    KestovaLib::Utils::Event<Vector3, bool> OnDragStart;  // pos, isLongTap
    KestovaLib::Utils::Event<Vector3> OnFingerDown;       // pos
    KestovaLib::Utils::Event<> OnFingerUp;
    // dragPosStart, dragPosCurrent, correctionOffset, delta
    KestovaLib::Utils::Event<Vector3, Vector3, Vector3, Vector3> OnDragUpdate;
    KestovaLib::Utils::Event<Vector3, Vector3> OnDragStop;  // dragStopPos, dragFinalMomentum
    KestovaLib::Utils::Event<Vector3, float> OnPinchStart;  // pinchCenter, pinchDistance
    // pinchCenter, pinchDistance, pinchStartDistance, delta
    KestovaLib::Utils::Event<Vector3, float, float, float> OnPinchUpdate;
    KestovaLib::Utils::Event<PinchUpdateData> OnPinchUpdateExtended;
    KestovaLib::Utils::Event<> OnPinchStop;
    KestovaLib::Utils::Event<float> OnLongTapProgress;           // progress, 0 to 1
    KestovaLib::Utils::Event<Vector3, bool, bool> OnInputClick;  // clickPosition, isDoubleClick, isLongTap
    // In the frame the finger lifts, right after OnDragStop: direction, from (where the finger came
    // down), to (where it lifted).
    KestovaLib::Utils::Event<SwipeDirection, Vector3, Vector3> OnSwipe;

    // The current touch began on a screen area where fingers must not become gestures.
    bool IsInputOnLockedArea = false;

    bool LongTapStartsDrag() const { return longTapStartsDrag; }
    // The latest movement samples, pixels per frame, oldest first.
    const std::vector<Vector3>& DragFinalMomentumVector() const { return _dragFinalMomentumVector; }

    // Bound in the scene to the press of a UI area that keeps its touches to itself.
    void OnEventTriggerPointerDown(const Engine::PointerEventData& eventData);
    void OnEventTriggerPointerDown();

    // Relative distances: 1 is the screen's full width across and its full height up.
    static float GetRelativeDragDistance(Vector3 pos0, Vector3 pos1);
    static float GetPinchDistance(Vector3 pos0, Vector3 pos1);
    static Vector3 GetTouchPositionRelative(Vector3 touchPosScreen);

    static void Describe(Engine::TypeInfo<GlobalTouchInputController>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void HoldTest();
    void DragStart(Vector3 pos, bool isLongTap);
    void DragUpdate(Vector3 pos);
    void AddMovementSample();
    void DragStop(Vector3 pos);
    void Swipe(Vector3 to);
    void Click();
    void FingerDown(Vector3 pos);
    void FingerUp();
    void StartPinch();
    void UpdatePinch();
    void StopPinch();

    static float RealNow();

    static inline Engine::Ref<GlobalTouchInputController> _instance;

    Vector3 _dragStartOffset;
    Vector3 _dragStartPos;
    bool _isClickPrevented = false;
    bool _isDragging = false;
    bool _isFingerDown = false;
    bool _isPinching = false;
    float _lastClickTimeReal = 0;
    Vector3 _lastFinger0DownPos;
    float _lastFingerDownTimeReal = 0;
    float _pinchStartDistance = 1;
    std::array<Vector3, 2> _pinchStartPositions{};
    Vector3 _pinchVectorLastFrame;
    Vector3 _prevDragPos;
    float _prevPinchDistance = 0;
    float _timeSinceDragStart = 0;
    float _totalFingerMovement = 0;
    std::array<Vector3, 2> _touchPositionLastFrame{};
    std::array<int, 2> _pinchFingerIds{-1, -1};  // which finger each pinch slot follows
    // The two fingers on the screen in pinch order: each one stays in the slot of its id. A finger
    // new to the pinch (the one that was third) starts from where it is, so no jump is measured.
    void PinchFingers(Vector3& p0, Vector3& p1);
    bool _wasDraggingLastFrame = false;
    bool _wasFingerDownLastFrame = false;
    bool _wasPinchingLastFrame = false;
    std::vector<Vector3> _dragFinalMomentumVector;
    bool _swipeCandidate = false;  // the running drag began by moving
    Vector3 _swipeFrom;            // its touch-down point
};

}  // namespace Game::Scripts::Utils
