#include "backends/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include "backends/sdl/DrawListRenderer.h"
#include "backends/sdl/Fonts.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ui/DrawList.h"

namespace Engine::Sdl {

namespace {

// Whether OpenGL here is drawn by the processor (Mesa's llvmpipe or softpipe, as on a machine
// without a GPU). Asked of a small hidden window of its own, before the game's window exists.
bool GlRasterizesInSoftware() {
    if (const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER); forced && *forced) return false;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    bool software = false;
    if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
            const auto* name = reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
            software = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                                std::strstr(name, "Software Rasterizer"));
        }
        SDL_GL_DeleteContext(gl);
    }
    SDL_DestroyWindow(probe);
    return software;
}

}  // namespace

SdlPlatform::SdlPlatform(Options options) : _options(options) {
    _start = _nextFrame = std::chrono::steady_clock::now();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw Unavailable(std::string("SDL cannot open the display: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    _window = SDL_CreateWindow(("Streamer Career " + Application::Version()).c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Smaller than the smallest phone either way up, nothing on the screen would be readable.
    if (_window) SDL_SetWindowMinimumSize(_window, 360, 360);
    // OpenGL drawn by the processor would fill every pixel of the window at each present: SDL's
    // own software renderer draws into the window's pixels, which it keeps, and only the
    // rectangles that changed are sent to the screen.
    if (_window && GlRasterizesInSoftware()) {
        // The window's pixels as the X server's own image, not a texture that OpenGL would copy.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (_window && !_renderer) _renderer = SDL_CreateRenderer(_window, -1, 0);
    if (!_renderer) {
        const std::string why = SDL_GetError();
        if (_window) SDL_DestroyWindow(_window);
        SDL_Quit();
        throw Unavailable("SDL cannot open a window: " + why);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    // The software renderer's vsync waits for nothing: pace those frames ourselves.
    _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    _direct = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _ttf = TTF_Init() == 0;
    if (!_ttf) Log::Error(std::string("SDL_ttf does not start, texts are not drawn: ") + TTF_GetError());
    _fonts = std::make_unique<Fonts>();
    _draw = std::make_unique<DrawListRenderer>(_renderer, *_fonts);
    _landscape = options.width > options.height;
    _feed.reserve(8);
    _touches.reserve(8);
    _sent.reserve(FrameDamage::MaxRects + 4);
    if (options.audio) {
        std::string why;
        if (!_audio.Open(why)) Log::Info("No sound device (" + why + "): playing silently");
    }
    SDL_StartTextInput();
    Log::Info(std::string("Window open, drawn by SDL's ") + info.name + " renderer" +
              (_vsync ? " with vsync" : ""));
}

SdlPlatform::~SdlPlatform() {
    _draw.reset();
    if (_target) SDL_DestroyTexture(_target);
    _fonts.reset();
    if (_ttf) TTF_Quit();
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
    SDL_Quit();
}

double SdlPlatform::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

std::int64_t SdlPlatform::UtcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int32_t SdlPlatform::UtcOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

void SdlPlatform::OpenURL(const std::string& url) {
    // SDL hands the address to the desktop's opener directly, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Error("Cannot open " + url + ": " + SDL_GetError());
    else
        Log::Info("Opening " + url);
}

std::uint32_t SdlPlatform::WindowId() const { return SDL_GetWindowID(_window); }

Vector2 SdlPlatform::ToScreen(float x, float y, bool normalised) const {
    // Window points (or 0..1 of the window for touches) to screen pixels, origin bottom left.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    const float sx = normalised ? static_cast<float>(pw) : static_cast<float>(pw) / std::max(1, ww);
    const float sy = normalised ? static_cast<float>(ph) : static_cast<float>(ph) / std::max(1, wh);
    return {x * sx, static_cast<float>(ph) - y * sy};
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == WindowId()) HandleWindowEvent(e);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            _shown.Forget();
            _targetLost = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            HandleKeyboard(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(e);
            break;
        default:
            break;
    }
}

void SdlPlatform::HandleWindowEvent(const SDL_Event& e) {
    _displayHz = 0;  // the window may stand on another display now: its rate is asked again
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            _pendingFocus = 0;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (_background || _pendingFocus == 0) _pendingFocus = 1;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _ctrl = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FollowWindowShape();
            break;
        default:
            break;
    }
    // The window's pixels may be gone or stale: the next frame is drawn whatever it shows.
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _shown.Forget();
            break;
        default:
            break;
    }
}

void SdlPlatform::HandleKeyboard(const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) {
        _text += e.text.text;
        return;
    }
    const SDL_Keycode sym = e.key.keysym.sym;
    if (e.type == SDL_KEYUP) {
        if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) _ctrl = false;
        return;
    }
    switch (sym) {
        case SDLK_F2:
            if (!e.key.repeat)
                _device = _device == DeviceOrientation::LandscapeLeft ? DeviceOrientation::Portrait
                                                                      : DeviceOrientation::LandscapeLeft;
            break;
        case SDLK_BACKSPACE:
            _keys.push_back(Key::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            _keys.push_back(Key::Enter);
            break;
        case SDLK_ESCAPE:
            _keys.push_back(Key::Escape);
            break;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            _ctrl = true;
            break;
        default:
            break;
    }
}

// The mouse is finger 0; SDL's copies of touches as mouse events are left to HandleTouch.
void SdlPlatform::HandleMouse(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        _mouse = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    _mouse = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        _mouseHeld = true;
        _mouseFed = false;
        _mouseUpPending = false;
    } else if (_mouseHeld && !_mouseFed) {
        // A click quicker than a frame still shows the game a press, then the release.
        _mouseUpPending = true;
    } else {
        _mouseHeld = false;
    }
}

void SdlPlatform::HandleTouch(const SDL_Event& e) {
    if (e.type == SDL_FINGERDOWN) {
        int id = 0;  // the smallest finger id not held
        while (std::any_of(_touches.begin(), _touches.end(), [id](const Finger& f) { return f.id == id; }))
            ++id;
        _touches.push_back({static_cast<std::int64_t>(e.tfinger.fingerId), id,
                            ToScreen(e.tfinger.x, e.tfinger.y, true), false, false});
        return;
    }
    for (auto it = _touches.begin(); it != _touches.end(); ++it) {
        if (it->sdlId != static_cast<std::int64_t>(e.tfinger.fingerId)) continue;
        it->position = ToScreen(e.tfinger.x, e.tfinger.y, true);
        if (e.type == SDL_FINGERUP) {
            if (it->fed)
                _touches.erase(it);
            else
                it->lifted = true;
        }
        break;
    }
}

void SdlPlatform::FollowWindowShape() {
    // A desktop has no tilt sensor: the shape the player gives the window is how the phone is
    // held. A shape the game's rotation lock forbids turns back, as a locked phone's screen would.
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const bool landscape = w > h;
    if (landscape == _landscape) return;
    const bool allowed = landscape ? Screen::AutorotateToLandscapeLeft || Screen::AutorotateToLandscapeRight
                                   : Screen::AutorotateToPortrait || Screen::AutorotateToPortraitUpsideDown;
    if (!allowed) {
        SDL_SetWindowSize(_window, h, w);
        return;
    }
    _device = landscape ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
    _landscape = landscape;
    _shapeFollowed = true;  // the game sets its screen to the new reading in the coming frame
}

void SdlPlatform::ApplyOrientation() {
    if (std::exchange(_shapeFollowed, false)) return;
    // The window stands as the game's screen would, by the game's rotation rules.
    const bool landscape = Screen::StandsLandscape(_device, _landscape);
    if (landscape == _landscape) return;
    _landscape = landscape;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if ((w > h) != landscape) SDL_SetWindowSize(_window, h, w);
}

void SdlPlatform::PumpInput() {
    _frameStart = Now();
    SDL_Event e;
    bool came = false;
    while (SDL_PollEvent(&e)) HandleEvent(e), came = true;
    if (came) _pace.Wake(_frameStart);  // the player is at it: no rest yet
    ApplyOrientation();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    if (pw > 0 && ph > 0) Screen::FeedSize(pw, ph);
    Input::FeedDeviceOrientation(_device);

    _feed.clear();
    Vector2 pointer = _mouse;
    bool held = _mouseHeld;
    if (!_touches.empty()) {  // a real touch screen: the pointer follows the first finger, as on a phone
        for (const Finger& f : _touches) _feed.push_back({f.id, f.position});
        pointer = _touches.front().position;
        held = true;
    } else if (_mouseHeld) {
        _feed.push_back({0, _mouse});
        if (_ctrl)
            _feed.push_back({1, {static_cast<float>(pw) - _mouse.x, static_cast<float>(ph) - _mouse.y}});
    }
    Input::FeedTouches(_feed);
    Input::FeedPointer(pointer, held);
    if (!_text.empty()) Input::FeedText(_text);
    _text.clear();
    for (Key k : _keys) Input::FeedKey(k);
    _keys.clear();

    // What came up before the game saw it down lifts now, for the next frame.
    _mouseFed = _mouseHeld;
    if (_mouseUpPending) _mouseHeld = _mouseUpPending = false;
    std::erase_if(_touches, [](const Finger& f) { return f.lifted; });
    for (Finger& f : _touches) f.fed = true;

    if (_pendingFocus >= 0) {
        _background = _pendingFocus == 0;
        _pendingFocus = -1;
        Application::FeedFocus(!_background);
        if (_background) _mouseHeld = false, _touches.clear();
    }
}

bool SdlPlatform::KeepTarget(int width, int height) {
    if (_target && !_targetLost && _targetW == width && _targetH == height) return true;
    if (_target) SDL_DestroyTexture(_target);
    _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    _targetW = width, _targetH = height;
    _targetLost = false;
    _shown.Forget();  // a new texture holds nothing yet
    if (!_target) return false;
    SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
    return true;
}

void SdlPlatform::Present(const DrawList* list) {
    if (_background) {  // nobody sees it
        _shown.Forget();
        return;
    }
    if (list) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        if (_direct) {
            // The window's own pixels are kept: what changed is drawn there and only that is sent.
            _shown.Compare(*list, w, h, *_draw);
            if (!_shown.Changed()) return Pace(false);
            _draw->Render(*list, _shown);
            SDL_RenderFlush(_renderer);
            _sent.clear();
            for (const PixelRect& r : _shown.Rects()) _sent.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            SDL_UpdateWindowSurfaceRects(_window, _sent.data(), static_cast<int>(_sent.size()));
            _shown.Shown();
            ++_presents;
            return Pace(true);
        }
        if (!KeepTarget(w, h)) {
            // No texture to draw into: the whole frame straight into the window, every frame.
            _draw->Render(*list);
        } else {
            // An unchanged frame is already on show: the frame still keeps its rate, at no cost.
            _shown.Compare(*list, w, h, *_draw);
            if (!_shown.Changed()) return Pace(false);
            SDL_SetRenderTarget(_renderer, _target);
            _draw->Render(*list, _shown);
            SDL_SetRenderTarget(_renderer, nullptr);
            SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
            _shown.Shown();
        }
    } else {
        _shown.Forget();
        SDL_SetRenderDrawColor(_renderer, DrawListRenderer::BackdropR, DrawListRenderer::BackdropG,
                               DrawListRenderer::BackdropB, 255);
        SDL_RenderClear(_renderer);
    }
    SDL_RenderPresent(_renderer);
    ++_presents;
    Pace(true);
}

void SdlPlatform::Pace(bool presented) {
    if (!_options.pace) return;
    _pace.Ran(_frameStart, presented);
    // vsync keeps a presented frame to the display; a frame paced here in its place keeps to the
    // display's rate as vsync would (a phone shows no more, and frames it cannot show are heat).
    // The game's target frame rate caps either further.
    const int target = Application::targetFrameRate;
    int cap = _vsync && presented ? 0 : DisplayRate();
    if (target > 0 && (cap <= 0 || target < cap)) cap = target;
    const auto now = std::chrono::steady_clock::now();
    if (_pace.Resting()) {
        // Nothing new on the screen for a while: the next frame comes at the rest rate, unless
        // the player or the window wakes the loop first.
        _nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(FramePace::kRestInterval));
        if (_nextFrame < now - std::chrono::milliseconds(100)) _nextFrame = now;
        WaitUntil(_nextFrame);
        return;
    }
    if (cap <= 0) {
        _nextFrame = now;
        return;
    }
    _nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / cap));
    if (_nextFrame < now - std::chrono::milliseconds(100))
        _nextFrame = now;  // fell behind: do not race to catch up
    std::this_thread::sleep_until(_nextFrame);
}

int SdlPlatform::DisplayRate() {
    if (_displayHz <= 0) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(_window);
        _displayHz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    }
    return _displayHz;
}

void SdlPlatform::WaitUntil(std::chrono::steady_clock::time_point until) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(left.count()))) {
            HandleEvent(e);
            _pace.Wake(Now());
            _nextFrame = std::chrono::steady_clock::now();  // the frame that answers it runs now
            return;
        }
    }
}

void SdlPlatform::WaitForEvents(int timeoutMs) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        HandleEvent(e);
        _pace.Wake(Now());
    }
    _nextFrame = std::chrono::steady_clock::now();
}

void SdlPlatform::PlayAudio(std::uint64_t voice, const std::string& file, bool loop) {
    _audio.Play(voice, file, loop);
}

void SdlPlatform::StopAudio(std::uint64_t voice) { _audio.Stop(voice); }

}  // namespace Engine::Sdl
