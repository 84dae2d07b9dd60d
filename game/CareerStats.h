#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/CareerGoals.h"

// Where money came from, as the career's stats count it.
enum class MoneySource { Streams, Jobs, Donations, Business, Ads, Rewards };

// The career to look back on: what was earned from each source and spent, the jobs and ads, the
// best stream, and a handful of achievements, all kept in the store as they happen. The page
// shows them; the counting goes on whether it is open or not.
class CareerStats : public Engine::MonoBehaviour {
public:
    static inline std::int32_t EarnedStreams = 0;
    static inline std::int32_t EarnedJobs = 0;
    static inline std::int32_t EarnedDonations = 0;
    static inline std::int32_t EarnedBusiness = 0;
    static inline std::int32_t EarnedAds = 0;
    static inline std::int32_t EarnedRewards = 0;  // goals, the daily reward, the rating reward
    static inline std::int32_t Spent = 0;
    static inline std::int32_t JobsWorked = 0;
    static inline std::int32_t AdsWatched = 0;
    static inline std::int32_t BestStreamMoney = 0;
    static inline std::int32_t BestStreamFollowers = 0;
    static inline std::int32_t BestHype = 0;

    // Called where the game pays or is paid; counted (and saved in the same frame as the money)
    // only once the career's figures are loaded.
    static void Earn(MoneySource source, std::int64_t amount);
    static void Spend(std::int64_t amount);
    static void CountJob();
    static void CountAd();
    static void CountStream(std::int32_t money, std::int32_t followers, std::int32_t hype);
    static std::int64_t TotalEarned();

    std::vector<std::string> LineKeys;  // scene data: days, streams, best stream, jobs, ads, earned, …
    std::vector<Engine::Text*> Lines;
    std::vector<CareerGoal> Achievements;  // scene data; Reward unused
    std::vector<Engine::Text*> AchievementMarks;
    std::vector<Engine::Text*> AchievementNames;

    static void Describe(Engine::TypeInfo<CareerStats>& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();

    static inline bool _loaded = false;
    std::uint64_t _shownSignature = ~0ull;
    std::string _shownLanguage;
};
