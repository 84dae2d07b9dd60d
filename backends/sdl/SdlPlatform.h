#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/sdl/SdlAudio.h"
#include "engine/FramePace.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/ui/Damage.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

struct SDL_Texture;
struct SDL_Rect;

namespace Engine::Sdl {

class Fonts;
class DrawListRenderer;

// There is no display to open a window on, or SDL cannot use it.
class Unavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop: a window that stands for the phone's screen, the mouse as a finger, the keyboard,
// real touch screens, window focus as the app's foreground and background, and music.
class SdlPlatform : public Platform {
public:
    struct Options {
        int width = 540;  // window points; the phone upright
        int height = 960;
        bool pace = true;   // keep to the frame rate; tests turn it off
        bool audio = true;  // tests run without a sound device
    };
    explicit SdlPlatform(Options options);
    SdlPlatform() : SdlPlatform(Options{}) {}
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    double Now() override;
    std::int64_t UtcNowMs() override;
    std::int32_t UtcOffsetMinutes() override;
    void OpenURL(const std::string& url) override;
    void PumpInput() override;
    void Present(const DrawList* list) override;
    void PlayAudio(std::uint64_t voice, const std::string& file, bool loop) override;
    void StopAudio(std::uint64_t voice) override;

    // One event from SDL's queue. PumpInput hands every queued event here; what they change
    // reaches the game in the same frame's input step.
    void HandleEvent(const SDL_Event& e);
    // In the background (minimised or hidden, and the game told so): no frames run. Waits a
    // while for an event without spinning, and handles it.
    bool Asleep() const { return _background && _pendingFocus != 1; }
    void WaitForEvents(int timeoutMs);

    SDL_Window* Window() const { return _window; }
    std::uint32_t WindowId() const;
    const DrawListRenderer* Renderer() const { return _draw.get(); }
    SdlAudio& Audio() { return _audio; }
    bool VsyncOn() const { return _vsync; }
    // Frames drawn and shown in the window; a frame that looks like the one on show is not.
    std::uint64_t Presents() const { return _presents; }

private:
    struct Finger {
        std::int64_t sdlId;
        int id;
        Vector2 position;
        bool fed;     // the game has seen it down
        bool lifted;  // came up before the game saw it: lifts after one frame
    };
    Vector2 ToScreen(float x, float y, bool normalised) const;
    // HandleEvent's parts, by where the event comes from.
    void HandleWindowEvent(const SDL_Event& e);
    void HandleKeyboard(const SDL_Event& e);
    void HandleMouse(const SDL_Event& e);
    void HandleTouch(const SDL_Event& e);
    void ApplyOrientation();
    void FollowWindowShape();
    void Pace(bool presented);
    int DisplayRate();
    // Waits for SDL's next event until `until`; an event that comes is handled and wakes the loop.
    void WaitUntil(std::chrono::steady_clock::time_point until);

    Options _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Fonts> _fonts;
    std::unique_ptr<DrawListRenderer> _draw;
    bool KeepTarget(int width, int height);

    // The frame is drawn into a texture kept from one frame to the next, and only what changed
    // on it is drawn again; the window shows a copy of it.
    FrameDamage _shown;  // what the texture and the window show now
    SDL_Texture* _target = nullptr;
    int _targetW = 0, _targetH = 0;
    bool _targetLost = false;
    // Drawn by SDL's software renderer straight into the window's pixels, which it keeps.
    bool _direct = false;
    std::vector<SDL_Rect> _sent;
    std::uint64_t _presents = 0;
    SdlAudio _audio;
    bool _ttf = false;
    bool _vsync = false;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _nextFrame;
    double _frameStart = 0;  // Now() when the frame's input was pumped
    int _displayHz = 0;      // the display's refresh rate, 0 until asked again
    FramePace _pace;

    // The hands: the mouse is finger 0 (Ctrl adds its mirror image as finger 1); real touches
    // take the smallest free finger ids.
    bool _mouseHeld = false, _mouseFed = false, _mouseUpPending = false;
    bool _ctrl = false;
    Vector2 _mouse;
    std::vector<Finger> _touches;
    std::vector<Input::RawFinger> _feed;
    std::string _text;
    std::vector<Key> _keys;

    DeviceOrientation _device = DeviceOrientation::Portrait;
    bool _landscape = false;      // how the window stands now
    bool _shapeFollowed = false;  // the player reshaped the window since the last frame

    int _pendingFocus = -1;  // -1 nothing to tell, 0 background, 1 foreground
    bool _background = false;
};

}  // namespace Engine::Sdl
