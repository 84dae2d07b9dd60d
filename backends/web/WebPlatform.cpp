#include "backends/web/WebPlatform.h"

#include <emscripten.h>

#include <sys/stat.h>

#include "engine/Application.h"
#include "engine/Log.h"

extern "C" {
// The page's side (library_streamer.js).
double sc_now_ms();
double sc_utc_ms();
int sc_utc_offset_minutes();
void sc_vibrate(int milliseconds);
void sc_open_url(const char* url);
int sc_device_orientation();
void sc_layout(int landscape, int device, int* width, int* height);
// The page's safe-area insets (a notch, rounded corners) in canvas pixels, as the game stands:
// left, top, right, bottom.
void sc_safe_insets(float* out);
int sc_canvas_cleared();
int sc_fingers(float* out, int max);
int sc_pointer(float* out);
int sc_take_text(char* out, int max);
int sc_take_keys(int* out, int max);
void sc_keyboard(int wanted);
void sc_audio_play(double voice, const char* name, int loop);
void sc_audio_stop(double voice);
int sc_build_updated();
void sc_announce(const char* text);
void sc_log_line(int level, const char* text, int length);
}

namespace Engine::Web {

void LogToPage() {
    Log::SetStderrSink([](LogLevel level, std::string_view text) {
        const int l = level == LogLevel::Error ? 1 : level == LogLevel::Warning ? 2 : 0;
        sc_log_line(l, text.data(), static_cast<int>(text.size()));
    });
}

WebPlatform::WebPlatform() {
    _raw.resize(3 * 16);
    _feed.reserve(16);
    _text.resize(1024);
    _keys.resize(32);
}

double WebPlatform::Now() {
    if (_driven) return _realAtDrive + (HeadlessPlatform::Now() - _virtualAtDrive);
    return sc_now_ms() / 1000.0;
}

std::int64_t WebPlatform::UtcNowMs() {
    if (_driven)
        return _utcAtDrive +
               static_cast<std::int64_t>((HeadlessPlatform::Now() - _virtualAtDrive) * 1000.0 + 0.5);
    return static_cast<std::int64_t>(sc_utc_ms());
}

void WebPlatform::Vibrate(int milliseconds) { sc_vibrate(milliseconds); }

std::int32_t WebPlatform::UtcOffsetMinutes() {
    return _driven ? HeadlessPlatform::UtcOffsetMinutes() : sc_utc_offset_minutes();
}

void WebPlatform::Drive(bool fromStart) {
    if (_driven) return;
    _realAtDrive = fromStart ? HeadlessPlatform::Now() : Now();
    _utcAtDrive = fromStart ? HeadlessPlatform::UtcNowMs() : UtcNowMs();
    _virtualAtDrive = HeadlessPlatform::Now();
    _driven = true;
    if (!fromStart) Log::Info("The page's automation drives the game: frames run when it asks");
}

void WebPlatform::OpenURL(const std::string& url) {
    // Application::OpenURL lets only http and https through; the page opens a new tab.
    sc_open_url(url.c_str());
    Log::Info("Opening " + url);
}

void WebPlatform::PumpInput() {
    _frameStartMs = sc_now_ms();
    // The screen stands as the game's rotation rules say.
    const auto device = static_cast<DeviceOrientation>(sc_device_orientation());
    const bool landscape = Screen::StandsLandscape(device, _landscape);
    _landscape = landscape;
    _device = device;
    int w = 0, h = 0;
    sc_layout(landscape, static_cast<int>(device), &w, &h);
    if (w > 0 && h > 0) Screen::FeedSize(w, h);
    float insets[4] = {0, 0, 0, 0};
    sc_safe_insets(insets);
    Screen::FeedSafeInsets({insets[0], insets[1], insets[2], insets[3]});

    if (_driven) {  // the driver's hands and device; the screen stays the page's unless it says
        HeadlessPlatform::PumpInput();
    } else {
        Input::FeedDeviceOrientation(device);
        const int n = sc_fingers(_raw.data(), static_cast<int>(_raw.size() / 3));
        _feed.clear();
        for (int i = 0; i < n; ++i)
            _feed.push_back({static_cast<int>(_raw[3 * i]), {_raw[3 * i + 1], _raw[3 * i + 2]}});
        Input::FeedTouches(_feed);
        float pointer[2] = {0, 0};
        const int held = sc_pointer(pointer);
        Input::FeedPointer({pointer[0], pointer[1]}, held != 0);
        const int bytes = sc_take_text(_text.data(), static_cast<int>(_text.size()));
        if (bytes > 0) Input::FeedText(std::string(_text.data(), static_cast<std::size_t>(bytes)));
        const int keys = sc_take_keys(_keys.data(), static_cast<int>(_keys.size()));
        for (int i = 0; i < keys; ++i) Input::FeedKey(static_cast<Key>(_keys[static_cast<std::size_t>(i)]));
    }
}

void WebPlatform::Present(const DrawList* list) {
    if (_hold && !_driven) {
        _held = list;
        return;
    }
    _hold = false;
    _held = nullptr;
    if (list && !_driven && !ReadyToShow(*list)) return;
    Show(list);
}

bool WebPlatform::ReadyToShow(const DrawList& list) {
    if (_waitingSince < 0 && !_renderer.BringsMuchText(list)) return true;
    const double now = sc_now_ms();
    if (_waitingSince < 0) _waitingSince = now;
    // Its labels and icons first, then the screen itself, drawn ahead on a picture.
    const double until = _frameStartMs + kFrameShareMs;
    const bool labelsBefore = _labelsReady;
    _labelsReady = _renderer.Prepare(list, 0, until) >= list.Size();
    bool ready = false;
    // A frame whose share went on its labels leaves the drawing to the next (which then draws
    // a band at least, however slow the phone).
    if (_labelsReady && (labelsBefore || sc_now_ms() < until)) {
        int w = 0, h = 0;
        sc_layout(_landscape, static_cast<int>(_device), &w, &h);
        ready = _renderer.Stage(list, w, h, until);
    }
    if (!ready && now - _waitingSince < kMostWaitMs) return false;
    _waitingSince = -1;
    _labelsReady = false;
    return true;
}

void WebPlatform::Show(const DrawList* list) {
    int w = 0, h = 0;
    sc_layout(_landscape, static_cast<int>(_device), &w, &h);
    static const DrawList empty;
    _renderer.Render(list ? *list : empty, w, h, sc_canvas_cleared() != 0);
}

std::size_t WebPlatform::PrepareHeld(std::size_t from, double untilMs) {
    return _held ? _renderer.Prepare(*_held, from, untilMs) : 0;
}

void WebPlatform::MeasurePage() {
    const auto device = static_cast<DeviceOrientation>(sc_device_orientation());
    int w = 0, h = 0;
    sc_layout(Screen::StandsLandscape(device, _landscape), static_cast<int>(device), &w, &h);
    float insets[4] = {0, 0, 0, 0};
    sc_safe_insets(insets);
}

std::size_t WebPlatform::HeldSize() const { return _held ? _held->Size() : 0; }

void WebPlatform::ShowHeld() {
    if (!_hold) return;
    _hold = false;
    Show(_held);  // made ready step by step already
    _held = nullptr;
}

void WebPlatform::PresentWhole(const DrawList& list) {
    int w = 0, h = 0;
    sc_layout(_landscape, static_cast<int>(_device), &w, &h);
    sc_canvas_cleared();
    _renderer.Render(list, w, h, true);
}

void WebPlatform::PlayAudio(std::uint64_t voice, const std::string& file, bool loop) {
    // A clip shipped with the assets plays as it is; a missing one is replaced by a tune made
    // from its name, as on the desktop.
    struct stat st {};
    const bool present = ::stat(file.c_str(), &st) == 0;
    sc_audio_play(static_cast<double>(voice), (present ? file : "tune:" + file).c_str(), loop);
}

void WebPlatform::StopAudio(std::uint64_t voice) { sc_audio_stop(static_cast<double>(voice)); }

bool WebPlatform::BuildUpdated() { return sc_build_updated() != 0; }

void WebPlatform::Announce(const std::string& text) { sc_announce(text.c_str()); }

}  // namespace Engine::Web
