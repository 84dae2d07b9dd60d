#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// What a rung of the ladder counts.
enum class GoalKind { Streams, Followers, Money, Rating, Cars, Businesses, Outfits, Jobs, Earned, Hype };

// One rung of the ladder: reach `Target` of its kind and the reward is paid.
struct CareerGoal {
    GoalKind Kind = GoalKind::Streams;
    std::int32_t Target = 1;
    std::int32_t Reward = 0;  // dollars
    std::string Key;          // its words, a key of the locale table; {0} is the target

    static void Describe(Engine::RecordInfo<CareerGoal>& r);
};

// The ladder of goals: one rung at a time, from the first stream to the end of the catalogue. The
// current rung and its progress stay on the HUD; a reached rung pays its reward, is saved in the
// same frame as the money, and is celebrated with confetti; the goals page lists every rung.
class CareerGoals : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Current = 0;  // the rung being climbed; saved under "GoalIndex"
    static inline std::int32_t Ready = 0;    // 1 once the rung is reached and its reward waits; "GoalReady"
    static inline std::int32_t Reached = 0;  // rungs reached in this run, each celebrated once

    std::vector<CareerGoal> Goals;  // scene data, in the order they are climbed
    float CelebrationSeconds = 2.5f;

    Engine::Text* _currentLabel = nullptr;
    Engine::Text* _currentCount = nullptr;
    Engine::Slider* CurrentProgress = nullptr;
    std::vector<Engine::Text*> RowTexts;  // the goals page, one row per rung
    std::vector<Engine::Text*> RowRewards;
    std::vector<Engine::Text*> RowMarks;
    Engine::GameObject* Celebration = nullptr;
    Engine::Text* _celebrationText = nullptr;
    std::vector<Engine::GameObject*> Confetti;
    Engine::GameObject* CelebrationSound = nullptr;  // played by showing it

    // The goal bar's tap: a reached rung's reward is paid and the next rung comes up.
    void Claim();
    // How far the player is on a kind of goal, from the game's own figures.
    static std::int64_t Progress(GoalKind kind);
    // The rung's words with its target, in the player's language.
    std::string Words(const CareerGoal& goal) const;
    // "Next goal: …" for the morning card; false once every rung is reached.
    bool DescribeNext(std::string& out) const;

    static void Describe(Engine::TypeInfo<CareerGoals>& t);

protected:
    void Start() override;
    void Update() override;

private:
    void Reach();
    void ShowCurrent();
    void ShowRows();
    void Celebrate(float dt);

    float _celebrating = 0;  // seconds left
    std::int32_t _shownIndex = -1;
    std::int64_t _shownProgress = -1;
    std::string _shownLanguage;
    std::int32_t _shownReady = -1;
    std::int32_t _rowsIndex = -1;
    std::int32_t _rowsReady = -1;
    std::string _rowsLanguage;
    std::string _text;
};
