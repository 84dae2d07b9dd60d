#pragma once

namespace Engine {

// How often the game's frames run when they show nothing new. A phone's battery pays for every
// frame, drawn or not: once the frames have presented nothing for a whole rest interval, they come
// at the rest rate until a frame presents something again or the player touches the phone (the
// backends wake the loop on any input, window or page event). Time stays real at any rate: each
// frame advances the clock, the timers and the ad countdown by the real time since the last one.
//
// Anything that changes at least 15 times a second keeps the full rate, since it presents before a
// rest could begin; anything slower (the clock's minute, a countdown's second) is shown at most one
// rest interval late, and a tap is answered at once. 15 a second is also a quarter of a 60 Hz
// display, so the page skips exactly three animation frames in four.
class FramePace {
public:
    static constexpr double kRestRate = 15.0;  // frames a second while nothing new is shown
    static constexpr double kRestInterval = 1.0 / kRestRate;
    // An animation frame this much early is taken rather than waiting a whole display frame more.
    static constexpr double kEarly = 0.006;

    // A frame that started at `start` (the platform's seconds) presented something or nothing.
    void Ran(double start, bool presented) {
        if (presented || !_ran) _lastNew = start;
        _lastStart = start;
        _ran = true;
        _woken = false;
    }
    // Input or a change of the window or page came: the next frame runs at once, and the full
    // rate holds for a rest interval from `now`, as after a presented frame.
    void Wake(double now) {
        _woken = true;
        if (now > _lastNew) _lastNew = now;
    }
    // Whether the frames now keep the rest rate: nothing presented since a rest interval before
    // the last frame, and nothing woke the loop since.
    bool Resting() const { return _ran && !_woken && _lastStart - _lastNew >= kRestInterval - 1e-9; }
    // When the next frame may start while resting: a rest interval after the last one began.
    double NextStart() const { return _lastStart + kRestInterval; }
    // For a loop that is offered a frame at `now` (the page's animation frames): whether to run it.
    bool Due(double now) const { return !Resting() || now >= NextStart() - kEarly; }

private:
    bool _ran = false;
    bool _woken = false;
    double _lastNew = 0;    // the start of the last frame that presented something, or of a wake
    double _lastStart = 0;  // the start of the last frame
};

}  // namespace Engine
