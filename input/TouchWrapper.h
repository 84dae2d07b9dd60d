#pragma once
#include <optional>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace Game::Scripts::Utils {

// The fingers on the screen right now, read afresh from the platform on every call. A finger the
// platform still lists for the frame in which it lifted is no longer on the screen and is left out.
// Touches only: a mouse or pointer is no finger.
class TouchWrapper {
public:
    // One touch as the gestures see it: a position with z = 0 and the platform's finger id.
    struct WrappedTouch {
        Engine::Vector3 Position;
        int FingerId = -1;

        static WrappedTouch FromTouch(const Engine::Touch& touch);
    };

    static int TouchCount();
    static bool IsFingerDown() { return TouchCount() > 0; }
    // The first finger of the platform's list; none without a finger.
    static std::optional<WrappedTouch> Touch0();
    // A new list, every finger wrapped, in the platform's order.
    static std::vector<WrappedTouch> Touches();
    // The mean of the finger positions; (0, 0) without a finger.
    static Engine::Vector2 AverageTouchPos();

    // The position of the index-th finger on the screen (z = 0); the zero vector past the last one.
    // Allocates nothing, for the controller's every frame.
    static Engine::Vector3 PositionAt(int index);
    // The index-th finger's position and id; false (and nothing changed) past the last one.
    static bool FingerAt(int index, Engine::Vector3& position, int& fingerId);

    static bool IsOnScreen(const Engine::Touch& touch) {
        return touch.phase != Engine::TouchPhase::Ended && touch.phase != Engine::TouchPhase::Canceled;
    }
};

}  // namespace Game::Scripts::Utils
