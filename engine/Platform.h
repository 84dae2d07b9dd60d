#pragma once
#include <cstdint>
#include <string>

namespace Engine {

class DrawList;

// How the runtime meets the machine. A backend implements it; nothing else in the runtime reads
// clocks, devices or the environment.
class Platform {
public:
    virtual ~Platform() = default;
    virtual double Now() = 0;                              // monotonic seconds
    virtual std::int64_t UtcNowMs() = 0;                   // wall clock, ms since 1970
    virtual std::int32_t UtcOffsetMinutes() { return 0; }  // the player's time zone, east of UTC
    virtual void PumpInput() {}                            // feeds Input, Screen and the app's focus
    virtual void OpenURL(const std::string& url) = 0;      // only http(s) reaches here
    virtual void Present(const DrawList*) {}               // shows the frame just drawn
    // Music and sounds. `voice` is one playing source (a new Play on it replaces what it played);
    // `file` is the clip's path under the assets.
    virtual void PlayAudio(std::uint64_t /*voice*/, const std::string& /*file*/, bool /*loop*/) {}
    virtual void StopAudio(std::uint64_t /*voice*/) {}
    // A short buzz of the phone, where it has one.
    virtual void Vibrate(int /*milliseconds*/) {}
    // Whether this start runs a build of the game newer than the one this device ran before (a
    // page that updated itself); the menu says so once.
    virtual bool BuildUpdated() { return false; }
    // Hands a line the game shows on its screen to a screen reader, in the player's language.
    virtual void Announce(const std::string& /*text*/) {}
};

}  // namespace Engine
