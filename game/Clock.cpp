#include "game/Clock.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "engine/Time.h"
#include "game/GameMath.h"
#include "game/SavedKeys.h"

void Clock::Start() {
    // A continued game goes on at the time it was saved; a new day starts at 08:00.
    const std::int32_t saved = SavedKeys::LoadInt(SavedKeys::Clock, -1);
    if (saved >= 0) {
        Hours = saved / 60;
        Minutes = static_cast<float>(saved % 60);
        _minutes = Minutes;
        return;
    }
    Hours = 8;
    Minutes = 0;
    _minutes = 0;
}

std::int32_t Clock::MinuteOfDay() const {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(Hours) * 60 + static_cast<std::int64_t>(Minutes), 0, INT32_MAX));
}

void Clock::TimeUpdate() {
    Hours = 8;
    Minutes = 0;
    _minutes = 0;
}

void Clock::Update() {
    _minutes += Engine::Time::DeltaTime();
    // 60 minutes less what the frame times' own rounding can leave over an hour of frames.
    if (_minutes >= 60 - 1e-4) {
        Hours = GameMath::Add(Hours, 1);  // a clock left running for ages stops instead of wrapping
        _minutes = 0;                     // what passed 60 is dropped, not carried
    }
    Minutes = static_cast<float>(_minutes);
    // The count goes on past midnight (the day ends only with sleep); the face shows the time of
    // day, and the hint says it is time for bed.
    const bool pastMidnight = Hours >= 24;
    const int shown = Hours % 24;
    // "HH:MM", written by hand: the face is set every frame.
    const int minutes = static_cast<int>(Minutes);
    char text[32];
    std::size_t n = 0;
    if (shown < 10) text[n++] = '0';
    n += static_cast<std::size_t>(std::to_chars(text + n, text + 16, shown).ptr - (text + n));
    text[n++] = ':';
    if (minutes < 10) text[n++] = '0';
    n += static_cast<std::size_t>(std::to_chars(text + n, text + sizeof text, minutes).ptr - (text + n));
    if (ClockText) ClockText->SetText({text, n});
    if (MidnightHint && MidnightHint->ActiveSelf() != pastMidnight) MidnightHint->SetActive(pastMidnight);
}

void Clock::Describe(Engine::TypeInfo<Clock>& t) {
    t.Field("ClockText", &Clock::ClockText)
        .Field("MidnightHint", &Clock::MidnightHint)
        .Operation("TimeUpdate", &Clock::TimeUpdate);
}
