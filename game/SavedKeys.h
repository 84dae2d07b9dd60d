#pragma once
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"

// How every owner reads its saved ints: the key's value, or the default for a game that never
// wrote it (0 unless the owner says otherwise). A key that holds a text (only another tool writes
// one) reads as missing, with a warning naming it.
namespace SavedKeys {
inline std::int32_t LoadInt(const char* key, std::int32_t fallback = 0) {
    if (!Engine::PlayerPrefs::HasKey(key)) return fallback;
    if (!Engine::PlayerPrefs::HasInt(key)) {
        Engine::Log::Warning(std::string("Saved key '") + key + "' holds no number; reading it as missing, " +
                             std::to_string(fallback));
        return fallback;
    }
    return Engine::PlayerPrefs::GetInt(key);
}

// The saved difficulty, 1 to 3; anything else (a store from elsewhere, a later version) plays at 1.
inline std::int32_t LoadDifficulty() {
    const std::int32_t saved = LoadInt("Difficult", 1);
    if (saved >= 1 && saved <= 3) return saved;
    Engine::Log::Warning("Saved difficulty " + std::to_string(saved) + " is not 1, 2 or 3; playing at 1");
    return 1;
}
}  // namespace SavedKeys

// The keys of what was added on top of the game's own: a save made before them opens without
// them and starts each at 0.
namespace SavedKeys {
inline constexpr const char* GoalIndex = "GoalIndex";
inline constexpr const char* GoalReady = "GoalReady";
inline constexpr const char* StatEarnedStreams = "StatEarnedStreams";
inline constexpr const char* StatEarnedJobs = "StatEarnedJobs";
inline constexpr const char* StatEarnedDonations = "StatEarnedDonations";
inline constexpr const char* StatEarnedBusiness = "StatEarnedBusiness";
inline constexpr const char* StatEarnedAds = "StatEarnedAds";
inline constexpr const char* StatEarnedRewards = "StatEarnedRewards";
inline constexpr const char* StatSpent = "StatSpent";
inline constexpr const char* StatJobs = "StatJobs";
inline constexpr const char* StatAds = "StatAds";
inline constexpr const char* StatBestStreamMoney = "StatBestStreamMoney";
inline constexpr const char* StatBestStreamFollowers = "StatBestStreamFollowers";
inline constexpr const char* StatBestHype = "StatBestHype";
}  // namespace SavedKeys

namespace SavedKeys {
inline constexpr const char* DailyLastDay = "DailyLastDay";  // the calendar day of the last visit paid
inline constexpr const char* DailyStreak = "DailyStreak";    // 0 before the first return, then 1 to 7
}  // namespace SavedKeys

namespace SavedKeys {
inline constexpr const char* SoundEffects = "SoundEffects";  // 1 on (the default), 0 off
inline constexpr const char* Vibration = "Vibration";        // 1 on (the default), 0 off
}  // namespace SavedKeys
