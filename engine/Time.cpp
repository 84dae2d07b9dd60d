/*
 * Keeps the frame clock in static state: Reset sets the starting point, and each Advance derives
 * the frame's values from the reading before it.
 */
#include "engine/Time.h"

namespace Engine {

std::int64_t Time::LocalDay() {
    const std::int64_t local = _utcNowMs + static_cast<std::int64_t>(_utcOffsetMinutes) * 60000;
    const std::int64_t day = 86400000;
    // Rounds down, since plain division would put the last day before 1970 into day 0: local = -1
    // gives -(86400000 / 86400000) = -1.
    return local >= 0 ? local / day : -((-local + day - 1) / day);
}

void Time::Reset(double realtime, std::int64_t utcNowMs) {
    _deltaTime = _unscaledDeltaTime = 0;
    _time = 0;
    _realtime = 0;
    _startRealtime = _lastRealtime = realtime;
    _timeScale = 1;
    _utcNowMs = utcNowMs;
    _frameCount = 0;
}

void Time::Advance(double realtime, std::int64_t utcNowMs) {
    double dt = realtime - _lastRealtime;
    if (dt < 0) dt = 0;
    if (dt > kMaxDeltaTime) dt = kMaxDeltaTime;
    _lastRealtime = realtime;
    _realtime = realtime - _startRealtime;
    _unscaledDeltaTime = static_cast<float>(dt);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
    _utcNowMs = utcNowMs;
    ++_frameCount;
}

}  // namespace Engine
