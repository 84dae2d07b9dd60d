#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace Engine {

// No window, a virtual clock: time moves only when the driver says so. Tests, automation and
// benchmarks run on it.
class HeadlessPlatform : public Platform {
public:
    // 2026-01-01 00:00 UTC unless told otherwise, so runs are repeatable.
    explicit HeadlessPlatform(std::int64_t utcStartMs = 1767225600000);

    double Now() override { return _now; }
    std::int64_t UtcNowMs() override { return _utcStartMs + static_cast<std::int64_t>(_now * 1000.0 + 0.5); }
    void OpenURL(const std::string& url) override;

    // Moves the virtual clock on by one frame's duration (before running that frame).
    void Advance(double seconds) { _now += seconds; }
    // The app was suspended: real time and UTC move on without a frame.
    void Sleep(double seconds) { _now += seconds; }

    const std::vector<std::string>& OpenedUrls() const { return _opened; }

private:
    double _now = 0;
    std::int64_t _utcStartMs;
    std::vector<std::string> _opened;
};

}  // namespace Engine
