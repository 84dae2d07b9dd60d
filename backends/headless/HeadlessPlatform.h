#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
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
    // The wall clock set as a player sets the phone's: to any moment, backwards too, and the time
    // zone it is read in; the frame clock goes on untouched.
    void SetWallClock(std::int64_t utcMs) {
        _utcStartMs = utcMs - static_cast<std::int64_t>(_now * 1000.0 + 0.5);
    }
    void SetUtcOffsetMinutes(std::int32_t minutes) { _utcOffsetMinutes = minutes; }
    std::int32_t UtcOffsetMinutes() override { return _utcOffsetMinutes; }

    const std::vector<std::string>& OpenedUrls() const { return _opened; }

    // The driver's hands on the device. Nothing is fed until the driver uses them, so tests that
    // feed Input themselves keep working. Fed in the frame's first step:
    // the fingers on the screen (the pointer follows the first one, as on a phone)...
    void SetFingers(const std::vector<Input::RawFinger>& fingers);
    // ...text and keys typed, for one frame...
    void QueueText(const std::string& utf8) { _text += utf8; }
    void QueueKey(Key key) { _keys.push_back(key); }
    // ...and the device's state, from then on.
    // `insets`: the screen's safe-area insets, in screen pixels (a notched phone's).
    void SetScreenSize(int width, int height, const Screen::Insets& insets = {});
    void SetDeviceOrientation(DeviceOrientation o);
    void SetFocus(bool focused);
    void PumpInput() override;

    // Builds no picture, but checks the list it was given, so a broken list fails a test.
    void Present(const DrawList* list) override;
    std::int64_t PresentedFrames() const { return _presented; }
    std::size_t LastCommandCount() const { return _lastCommands; }

    // No sound: what was asked to play and stop, in order.
    struct AudioCall {
        std::uint64_t voice;
        std::string file;  // empty for a stop
        bool loop;
        bool play;
    };
    // The record keeps the latest calls only: a long automated run (a soak) must not grow.
    static constexpr std::size_t kAudioRecord = 64;
    void PlayAudio(std::uint64_t voice, const std::string& file, bool loop) override {
        Record(voice, file, loop, true);
    }
    void StopAudio(std::uint64_t voice) override { Record(voice, {}, false, false); }
    // Oldest first. Made on asking: recording a call during play costs no allocation.
    const std::vector<AudioCall>& AudioCalls() const {
        _audioView.clear();
        for (std::size_t i = 0; i < _audioCount; ++i)
            _audioView.push_back(_audioRing[(_audioNext + kAudioRecord - _audioCount + i) % kAudioRecord]);
        return _audioView;
    }
    // What the game handed to a screen reader, oldest first (the automation's "spoken" lines).
    void Announce(const std::string& text) override { _spoken.push_back(text); }
    const std::vector<std::string>& Spoken() const { return _spoken; }
    // A page that took a newer build at this start (the menu says so).
    bool BuildUpdated() override { return _updated; }
    void SetBuildUpdated(bool updated) { _updated = updated; }

private:
    void Record(std::uint64_t voice, std::string_view file, bool loop, bool play) {
        if (_audioRing.empty()) {
            _audioRing.resize(kAudioRecord);
            for (AudioCall& c : _audioRing) c.file.reserve(256);  // room for any clip's path
        }
        AudioCall& c = _audioRing[_audioNext];
        c.voice = voice;
        c.file.assign(file);
        c.loop = loop;
        c.play = play;
        _audioNext = (_audioNext + 1) % kAudioRecord;
        if (_audioCount < kAudioRecord) ++_audioCount;
    }

    double _now = 0;
    std::int64_t _utcStartMs;
    std::int32_t _utcOffsetMinutes = 0;
    std::vector<std::string> _opened;
    std::vector<std::string> _spoken;
    bool _updated = false;

    bool _handUsed = false;
    std::vector<Input::RawFinger> _fingers;
    Vector2 _lastPointer;
    std::string _text;
    std::vector<Key> _keys;
    bool _screenSet = false;
    int _width = 0, _height = 0;
    Screen::Insets _insets;
    bool _orientationSet = false;
    DeviceOrientation _orientation = DeviceOrientation::Portrait;
    int _focusPending = -1;  // -1: nothing to tell
    std::int64_t _presented = 0;
    std::size_t _lastCommands = 0;
    std::vector<AudioCall> _audioRing;  // the latest calls, written round
    std::size_t _audioNext = 0;
    std::size_t _audioCount = 0;
    mutable std::vector<AudioCall> _audioView;
};

}  // namespace Engine
