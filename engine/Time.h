#pragma once
#include <cstdint>

namespace Engine {

// Frame timing, fed by the runtime from the platform clock once per frame.
class Time {
public:
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // a stalled frame never jumps the game further

    static float DeltaTime() { return _deltaTime; }                  // scaled
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }  // clamped, not scaled
    static double TimeSinceStart() { return _time; }                 // game time: sum of scaled frames
    static float time() { return static_cast<float>(_time); }
    static double RealtimeSinceStartup() { return _realtime; }  // platform clock since start, unclamped
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t UtcNowMs() { return _utcNowMs; }  // milliseconds since 1970, UTC
    // The player's own time zone, in minutes east of UTC, and the calendar day there (days since
    // 1970-01-01 on the player's wall clock).
    static std::int32_t UtcOffsetMinutes() { return _utcOffsetMinutes; }
    static std::int64_t LocalDay();
    static void SetUtcOffsetMinutes(std::int32_t minutes) { _utcOffsetMinutes = minutes; }
    static std::int64_t FrameCount() { return _frameCount; }

    // Runtime use: start a new frame with the platform clock's readings.
    static void Advance(double realtime, std::int64_t utcNowMs);
    static void Reset(double realtime, std::int64_t utcNowMs);

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline double _time = 0;
    static inline double _realtime = 0;
    static inline double _lastRealtime = 0;
    static inline double _startRealtime = 0;
    static inline float _timeScale = 1;
    static inline std::int64_t _utcNowMs = 0;
    static inline std::int32_t _utcOffsetMinutes = 0;
    static inline std::int64_t _frameCount = 0;
};

}  // namespace Engine
