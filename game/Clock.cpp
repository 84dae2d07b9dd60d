#include "game/Clock.h"

#include <cstdio>

#include "engine/Time.h"
#include "game/GameMath.h"

void Clock::Start() {
    Hours = 8;
    Minutes = 0;
}

void Clock::TimeUpdate() {
    Hours = 8;
    Minutes = 0;
}

void Clock::Update() {
    Minutes += Engine::Time::DeltaTime();
    if (Minutes >= 60) {
        Hours = GameMath::Add(Hours, 1);  // a clock left running for ages stops instead of wrapping
        Minutes = 0;                      // what passed 60 is dropped, not carried
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%d%s%d", Hours < 10 ? "0" : "", Hours,
                                Minutes < 10 ? ":0" : ":", static_cast<int>(Minutes));
    if (ClockText && n > 0) ClockText->SetText({text, static_cast<std::size_t>(n)});
}

void Clock::Describe(Engine::TypeInfo<Clock>& t) {
    t.Field("ClockText", &Clock::ClockText).Operation("TimeUpdate", &Clock::TimeUpdate);
}
