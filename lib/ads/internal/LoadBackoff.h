#pragma once

namespace KestovaLib::Ads {

// When a format manager may try again after failed loads: 2 s after the first failure, then 4, 8,
// 16, 32 and at most 64 s; a successful load starts the count again. Times are seconds on the
// real-time clock.
class LoadBackoff {
public:
    static constexpr float FirstDelay = 2.0f;
    static constexpr float MaxDelay = 64.0f;

    // A load failed at `now`: the next try is due after the next delay.
    void Failed(double now) {
        _delay = _failures == 0 ? FirstDelay : (_delay * 2 > MaxDelay ? MaxDelay : _delay * 2);
        ++_failures;
        _retryAt = now + _delay;
        _waiting = true;
    }
    void Succeeded() {
        _failures = 0;
        _delay = 0;
        _waiting = false;
    }
    // A retry is waiting for its time.
    bool Waiting() const { return _waiting; }
    // The retry is due at `now`; consumes it.
    bool Due(double now) {
        if (!_waiting || now < _retryAt) return false;
        _waiting = false;
        return true;
    }
    float CurrentDelay() const { return _delay; }
    int Failures() const { return _failures; }

private:
    int _failures = 0;
    float _delay = 0;
    double _retryAt = 0;
    bool _waiting = false;
};

}  // namespace KestovaLib::Ads
