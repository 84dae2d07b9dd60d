#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class Key { Backspace, Enter, Escape };

// What the player's hands and the device did this frame. Backends feed it in the first step of a
// frame; everything else reads it.
class Input {
public:
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    static const Touch& GetTouch(int index) { return Touches().at(static_cast<std::size_t>(index)); }
    static const std::vector<Touch>& Touches() { return _withheld ? _none : _touches; }

    static Vector2 PointerPosition() { return _pointer; }
    static bool PointerHeld() { return _pointerHeld; }
    static bool PointerPressedThisFrame() { return _pointerPressed; }
    static bool PointerReleasedThisFrame() { return _pointerReleased; }

    static DeviceOrientation GetDeviceOrientation() { return _deviceOrientation; }
    static const std::string& TextTyped() { return _withheld ? _noText : _text; }  // UTF-8 typed this frame
    static const std::vector<Key>& KeysPressed() { return _withheld ? _noKeys : _keys; }

    // Something drawn over the whole game (a full-screen ad, a modal dialog) takes this frame's
    // fingers, keys and text: from now until the next frame the game reads none of them. The
    // pointer stays, since the UI's events have already taken it to whatever is on top.
    static void Withhold() { _withheld = true; }
    static bool Withheld() { return _withheld; }

    // Backend side. Raw finger positions: phases follow from the previous frame's fingers.
    struct RawFinger {
        int id;
        Vector2 position;
    };
    static void FeedTouches(const std::vector<RawFinger>& fingers);
    static void FeedPointer(Vector2 position, bool held);
    static void FeedDeviceOrientation(DeviceOrientation o) { _deviceOrientation = o; }
    static void FeedText(const std::string& utf8) { _text += utf8; }
    static void FeedKey(Key k) { _keys.push_back(k); }
    static void BeginFrame();  // forgets last frame's edges, text and keys
    static void Reset();

private:
    static inline std::vector<Touch> _touches;
    static inline std::vector<Touch> _scratch;
    static inline Vector2 _pointer;
    static inline bool _pointerHeld = false, _pointerPressed = false, _pointerReleased = false;
    static inline DeviceOrientation _deviceOrientation = DeviceOrientation::Portrait;
    static inline std::string _text;
    static inline std::vector<Key> _keys;
    static inline bool _withheld = false;
    static inline const std::vector<Touch> _none;
    static inline const std::string _noText;
    static inline const std::vector<Key> _noKeys;
};

// A screen's safe-area insets in pixels: the strips along its edges that a notch, rounded corners
// or the system's own bars take.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// The screen the game is drawn on.
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static ScreenOrientation Orientation() { return _orientation; }
    static void SetOrientation(ScreenOrientation o) { _orientation = o; }

    static inline bool AutorotateToPortrait = true;
    static inline bool AutorotateToPortraitUpsideDown = true;
    static inline bool AutorotateToLandscapeLeft = true;
    static inline bool AutorotateToLandscapeRight = true;

    static void FeedSize(int width, int height) {
        _width = width;
        _height = height;
    }
    // The strips at the screen's edges where a notch, rounded corners or the system's own bars
    // sit, in screen pixels: the game's layouts stand inside them.
    using Insets = ScreenInsets;
    static const Insets& SafeInsets() { return _insets; }
    static void FeedSafeInsets(const Insets& insets) { _insets = insets; }
    static void Reset();
    // Whether the screen stands sideways with the device held as `device`: a fixed orientation
    // wins; otherwise it turns with the device where the game allows that turn, and stays as it
    // is (`landscapeNow`) where it does not. Every backend with a window or a page follows it.
    static bool StandsLandscape(DeviceOrientation device, bool landscapeNow);

private:
    static inline int _width = 1080;
    static inline int _height = 1920;
    static inline ScreenOrientation _orientation = ScreenOrientation::AutoRotation;
    static inline Insets _insets;
};

}  // namespace Engine
