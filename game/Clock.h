#pragma once
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The time of day on the HUD: one game minute per real second from 08:00.
class Clock : public Engine::MonoBehaviour {
public:
    Engine::Text* ClockText = nullptr;
    Engine::GameObject* MidnightHint = nullptr;  // "past midnight — time to sleep", while it is

    void TimeUpdate();

    std::int32_t CurrentHours() const { return Hours; }
    float CurrentMinutes() const { return Minutes; }
    // Whole minutes since midnight, as the save keeps the time of day.
    std::int32_t MinuteOfDay() const;
    static void Describe(Engine::TypeInfo<Clock>& t);

protected:
    void Start() override;
    void Update() override;

private:
    std::int32_t Hours = 0;
    float Minutes = 0;
    // The minutes into the hour as they add up, in double: a float sum of 60 frames a second
    // falls a hair short of 60 and ends each hour one frame late.
    double _minutes = 0;
};
