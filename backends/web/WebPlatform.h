#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "backends/web/CanvasRenderer.h"

namespace Engine::Web {

// The log's lines for standard error go to the page's log and console instead.
void LogToPage();

// A phone's (or a desktop's) browser: the page's canvas as the screen, pointer and touch events
// as fingers, a focused text box for the keyboard, page visibility as the app's focus, the
// screen's orientation as the device's, music through Web Audio, links in a new tab.
//
// The page's automation can take over: from its first request on, frames run only when it asks,
// on a virtual clock that starts where real time stood, with the driver's hands, exactly as the
// headless program runs them (this is why it is a HeadlessPlatform underneath).
class WebPlatform : public HeadlessPlatform {
public:
    WebPlatform();

    double Now() override;
    std::int64_t UtcNowMs() override;
    std::int32_t UtcOffsetMinutes() override;
    void Vibrate(int milliseconds) override;
    void OpenURL(const std::string& url) override;
    void PumpInput() override;
    void Present(const DrawList* list) override;
    // Draws `list` on the whole canvas again, as after a lost canvas (the page's own checks
    // compare it with what drawing only the changes gave).
    void PresentWhole(const DrawList& list);
    void PlayAudio(std::uint64_t voice, const std::string& file, bool loop) override;
    void StopAudio(std::uint64_t voice) override;
    bool BuildUpdated() override;
    void Announce(const std::string& text) override;

    // From now on the driver runs the frames. `fromStart`: before the game has begun, with the
    // headless program's own clock (time from 0, UTC from 2026-01-01), so that a script and a
    // seed give the very answers the desktop program gives.
    void Drive(bool fromStart = false);
    bool Driven() const { return _driven; }
    const CanvasRenderer& Renderer() const { return _renderer; }

    // The page's start holds its first frame's drawing back while it lays out that frame's
    // labels in several short tasks (PrepareHeld), then draws it at once (ShowHeld). A driver
    // taking over runs its own frames: nothing is held for it.
    void HoldPresent() { _hold = true; }
    bool Holding() const { return _hold; }
    std::size_t PrepareHeld(std::size_t from, double untilMs);
    std::size_t HeldSize() const;
    void ShowHeld();
    // The page measured ahead of the first frame, in a task of its own: the first measure sizes
    // the canvas and asks the browser for the page's layout and insets, a long moment on a slow
    // phone. The frame's own measure then finds it done.
    void MeasurePage();

    // A frame that brings a new screen's worth of text (the consent form, a banner, a page) is
    // not drawn at once: each frame lays out and sets ahead what fits in its share of time, and
    // the frame that finds all of it ready draws it, a few frames later. A slow phone then never
    // holds the page for one long frame. True while such a screen waits: the frames keep coming.
    bool Preparing() const { return _waitingSince >= 0 && !_driven; }

private:
    // A frame's time for its own work and for making a coming screen ready, in milliseconds;
    // and how long a screen may wait at most (one that changes faster than it can be made
    // ready is then drawn as it stands).
    static constexpr double kFrameShareMs = 3.0;
    static constexpr double kMostWaitMs = 250.0;
    bool ReadyToShow(const DrawList& list);
    void Show(const DrawList* list);

    CanvasRenderer _renderer;
    double _frameStartMs = 0;
    double _waitingSince = -1;
    bool _labelsReady = false;  // the waiting screen's labels and icons were all ready last frame
    bool _hold = false;
    const DrawList* _held = nullptr;
    bool _driven = false;
    double _realAtDrive = 0, _virtualAtDrive = 0;
    std::int64_t _utcAtDrive = 0;
    bool _landscape = false;
    DeviceOrientation _device = DeviceOrientation::Portrait;
    std::vector<float> _raw;
    std::vector<Input::RawFinger> _feed;
    std::string _text;
    std::vector<int> _keys;
};

}  // namespace Engine::Web
