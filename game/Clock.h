#pragma once
#include <cstdint>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The time of day on the HUD: one game minute per real second from 08:00.
class Clock : public Engine::MonoBehaviour {
public:
    Engine::Text* ClockText = nullptr;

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
};
