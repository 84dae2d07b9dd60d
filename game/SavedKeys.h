#pragma once
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"

// Every key the game saves under, each named here once. A key's text is what the players' saves
// hold: renaming one loses that value from every save made before. The chosen language is the
// library's own ("LanguagePref", kept by the localization manager).
namespace SavedKeys {
// The career's core: the channel, the money and followers, and the day as it was left. Saved by the
// Save control and with every action that pays or is paid.
inline constexpr const char* Money = "Money";
inline constexpr const char* Followers = "Followers";
inline constexpr const char* ChanelName = "ChanelName";
inline constexpr const char* Difficult = "Difficult";
// The day as it was left: its food, energy and minute of the day (a save from before them
// starts the day fresh).
inline constexpr const char* Food = "Food";
inline constexpr const char* Energy = "Energy";
inline constexpr const char* Clock = "Clock";
// 1 once the career has been saved: the menu offers Continue.
inline constexpr const char* SaveCheck = "SaveCheck";
// The name typed for a new game, kept until its first save writes the channel's.
inline constexpr const char* ProfileName = "ProfileName";

// The donation account.
inline constexpr const char* Balance = "Balance";
inline constexpr const char* MoneyEarned = "MoneyEarned";
inline constexpr const char* Streams = "Streams";

// The businesses: the takings waiting and each one owned.
inline constexpr const char* BusinessBalance = "BusinessBalance";
inline constexpr const char* CupOwned = "CupOwned";
inline constexpr const char* HatOwned = "HatOwned";
inline constexpr const char* ClothingOwned = "ClothingOwned";

// The cars, each 1 once bought, in the dealer's order.
inline constexpr const char* Mitsubi = "Mitsubi";
inline constexpr const char* Suparu = "Suparu";
inline constexpr const char* BNW = "BNW";
inline constexpr const char* Luxus = "Luxus";
inline constexpr const char* Tesle = "Tesle";
inline constexpr const char* RollRoyale = "RollRoyale";
inline constexpr const char* Lamborginza = "Lamborginza";

inline constexpr const char* Rating = "Rating";                // the job rating
inline constexpr const char* CurrentSkin = "CurrentSkin";      // the outfit worn
inline constexpr const char* FeedbackCheck = "FeedbackCheck";  // 1 once the feedback reward is taken
}  // namespace SavedKeys

// The keys of what was added on top of the game's own: a save made before them opens without
// them and starts each at 0.
namespace SavedKeys {
inline constexpr const char* Day = "Day";                            // the day of the career, from 1
inline constexpr const char* FirstDayHintSeen = "FirstDayHintSeen";  // 1 once the first day's hint went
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
inline constexpr const char* DailyLastDay = "DailyLastDay";  // the calendar day of the last visit paid
inline constexpr const char* DailyStreak = "DailyStreak";    // 0 before the first return, then 1 to 7
inline constexpr const char* SoundEffects = "SoundEffects";  // 1 on (the default), 0 off
inline constexpr const char* Vibration = "Vibration";        // 1 on (the default), 0 off
}  // namespace SavedKeys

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
    const std::int32_t saved = LoadInt(Difficult, 1);
    if (saved >= 1 && saved <= 3) return saved;
    Engine::Log::Warning("Saved difficulty " + std::to_string(saved) + " is not 1, 2 or 3; playing at 1");
    return 1;
}
}  // namespace SavedKeys
