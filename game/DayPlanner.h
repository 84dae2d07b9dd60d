#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

class CarStore;
class CareerGoals;
class StreamsSettings;
namespace KestovaLib::Scripts::Utils {
class TouchEventsListener;
}

// A goal for every day: the day counter on the HUD, the morning card that sums up yesterday and
// names the next thing to save for, and the first day's hint at the stream control.
class DayPlanner : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Day = 0;  // 1 on the first day; saved under "Day"

    Engine::Text* _day = nullptr;  // "Day 3" on the HUD
    Engine::GameObject* MorningCard = nullptr;
    Engine::Text* _morningTitle = nullptr;
    Engine::Text* _streamSummary = nullptr;
    Engine::Text* _jobsSummary = nullptr;   // the day's jobs: pay and rating
    Engine::Text* _otherSummary = nullptr;  // donations withdrawn, takings collected, rewards
    Engine::Text* _businessSummary = nullptr;
    Engine::Text* _foodSummary = nullptr;
    Engine::Text* _nextGoal = nullptr;
    Engine::GameObject* FirstDayHint = nullptr;
    KestovaLib::Scripts::Utils::TouchEventsListener* HintTap = nullptr;  // a tap on the hint puts it away
    StreamsSettings* Stream = nullptr;  // its result is counted as it is collected
    CarStore* Cars = nullptr;           // the cars not yet owned are goals
    CareerGoals* Ladder = nullptr;      // where there is a ladder, the card names its next rung

    // The day change, after the sleep, the clock and the businesses: the next day and its card.
    void NewDay();
    // The stream result as the player collects it, before it is credited.
    void CountStream();
    // A job's pay and the rating it raised, as the job is done.
    static void CountJob(std::int32_t pay, std::int32_t rating);
    // Money that came from anywhere else: donations, business takings, rewards.
    static void CountIncome(std::int64_t amount);
    void CloseMorningCard();
    void DismissHint();

    // Yesterday's tallies, as the card shows them.
    std::int32_t StreamMoneyToday() const { return _streamMoney; }
    std::int32_t FoodUsedToday() const { return _foodUsed; }

    static void Describe(Engine::TypeInfo<DayPlanner>& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CountFood();
    void ShowDay();
    void FillMorningCard();

    static inline std::int32_t _jobMoney = 0;
    static inline std::int32_t _jobRating = 0;
    static inline std::int32_t _otherMoney = 0;
    std::int32_t _streamMoney = 0;
    std::int32_t _streamFollowers = 0;
    std::int32_t _foodUsed = 0;
    bool _streamCounted = false;
    std::int32_t _lastFood = -1;  // -1 until the first frame has seen the food
    std::int32_t _shownDay = 0;
    std::string _shownLanguage;
};
