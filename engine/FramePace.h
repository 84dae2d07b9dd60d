#pragma once

namespace Engine {

// How often the game's frames run when they show nothing new, or only a small ambient movement.
// A phone's battery pays for every frame, drawn or not: once the frames have presented nothing for
// a whole rest interval, they come at the rest rate until a frame presents something again or the
// player touches the phone (the backends wake the loop on any input, window or page event). Time
// stays real at any rate: each frame advances the clock, the timers and the ad countdown by the
// real time since the last one.
//
// Anything that changes at least 15 times a second keeps frames coming, since it presents before
// a rest could begin; anything slower (the clock's minute, a countdown's second) is shown at most
// one rest interval late, and a tap is answered at once. 15 a second is also a quarter of a 60 Hz
// display, so the page skips exactly three animation frames in four.
//
// Between the two, the ambient rate: when every frame for a moment has changed only a small part
// of the screen (the stream control's pulse, the spinning record) and nothing touched the phone,
// 30 frames a second draw it, as smooth to the eye as the display's full rate at half the cost.
// A touch, or a frame that changes much of the screen (a page opening, the stream), brings the
// full rate back at once.
class FramePace {
public:
    static constexpr double kRestRate = 15.0;  // frames a second while nothing new is shown
    static constexpr double kRestInterval = 1.0 / kRestRate;
    static constexpr double kAmbientRate = 30.0;  // frames a second while only a small part moves
    static constexpr double kAmbientInterval = 1.0 / kAmbientRate;
    // The full rate holds this long after a touch or a large change, before the ambient rate.
    static constexpr double kAmbientAfter = 0.25;
    // A change up to this share of the screen is small: the pulse is 4 %, the record 1 %.
    static constexpr double kAmbientShare = 0.1;
    // An animation frame this much early is taken rather than waiting a whole display frame more.
    static constexpr double kEarly = 0.006;

    // A frame that started at `start` (the platform's seconds) presented something or nothing.
    // What it presented counts as a large change unless `small` says otherwise.
    void Ran(double start, bool presented, bool small = false) {
        if (presented || !_ran) _lastNew = start;
        if ((presented && !small) || !_ran) _lastLively = start;
        _lastStart = start;
        _ran = true;
        _woken = false;
    }
    // The same, from the share of the screen it presented (0: nothing).
    void RanShowing(double start, double share) { Ran(start, share > 0, share <= kAmbientShare); }
    // Input or a change of the window or page came: the next frame runs at once, and the full
    // rate holds for a rest interval from `now`, as after a presented frame.
    void Wake(double now) {
        _woken = true;
        if (now > _lastNew) _lastNew = now;
        if (now > _lastLively) _lastLively = now;
    }
    // Whether the frames now keep the rest rate: nothing presented since a rest interval before
    // the last frame, and nothing woke the loop since.
    bool Resting() const { return _ran && !_woken && _lastStart - _lastNew >= kRestInterval - 1e-9; }
    // Whether the frames now keep the ambient rate: not resting, and only small changes and no
    // touch since a moment before the last frame.
    bool Ambient() const {
        return _ran && !_woken && !Resting() && _lastStart - _lastLively >= kAmbientAfter - 1e-9;
    }
    // When the next frame may start while resting: a rest interval after the last one began.
    double NextStart() const { return _lastStart + kRestInterval; }
    // For a loop that is offered a frame at `now` (the page's animation frames): whether to run it.
    bool Due(double now) const {
        if (Resting()) return now >= NextStart() - kEarly;
        if (Ambient()) return now >= _lastStart + kAmbientInterval - kEarly;
        return true;
    }

private:
    bool _ran = false;
    bool _woken = false;
    double _lastNew = 0;     // the start of the last frame that presented something, or of a wake
    double _lastLively = 0;  // the start of the last frame that presented a large change, or of a wake
    double _lastStart = 0;   // the start of the last frame
};

}  // namespace Engine
