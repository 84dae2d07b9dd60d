#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// A reward for coming back: the first visit of each calendar day (in the player's own time zone)
// after the career's first pays the next day of a streak of seven; a missed day starts the streak
// again, and a clock turned back to a day already paid pays nothing.
class DailyReward : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Streak = 0;   // the streak day last paid, 0 to 7; saved
    static inline std::int32_t LastDay = 0;  // the calendar day last paid or first played; saved

    std::vector<std::int32_t> Rewards;  // scene data: dollars for the streak's days 1 to 7
    Engine::GameObject* DailyRewardCard = nullptr;
    Engine::Text* _title = nullptr;
    Engine::Text* _amount = nullptr;
    std::vector<Engine::Text*> DayMarks;  // one per streak day: paid, today, to come

    void Collect();
    // The streak day today's visit would pay, or 0 when today pays nothing.
    std::int32_t DueToday() const;

    static void Describe(Engine::TypeInfo<DailyReward>& t);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(std::int32_t day);
    std::int64_t _shownFor = -1;  // the calendar day the card came up on
};
