#include "game/DailyReward.h"

#include <algorithm>
#include <string>

#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "game/CareerStats.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"
#include "game/SceneObjects.h"
#include "lib/localization/LocalizationManager.h"

using SceneObjects::SetActive;

using Engine::PlayerPrefs;
using KestovaLib::Scripts::Localization::LocalizationManager;

void DailyReward::Start() {
    const auto today = static_cast<std::int32_t>(Engine::Time::LocalDay());
    if (!PlayerPrefs::HasKey(SavedKeys::DailyLastDay)) {
        // The career's first day (or a save from before the reward): the streak starts tomorrow.
        LastDay = today;
        Streak = 0;
        PlayerPrefs::SetInt(SavedKeys::DailyLastDay, LastDay);
        PlayerPrefs::SetInt(SavedKeys::DailyStreak, Streak);
    } else {
        LastDay = SavedKeys::LoadInt(SavedKeys::DailyLastDay, today);
        Streak = std::clamp(SavedKeys::LoadInt(SavedKeys::DailyStreak, 0), 0, 7);
    }
    SetActive(DailyRewardCard, false);
}

std::int32_t DailyReward::DueToday() const {
    const std::int64_t today = Engine::Time::LocalDay();
    if (today <= LastDay) return 0;  // paid today already, or the clock went back
    if (today == static_cast<std::int64_t>(LastDay) + 1) return Streak >= 7 ? 1 : Streak + 1;
    return 1;  // a day was missed: the streak starts again
}

void DailyReward::Update() {
    // The card comes up once a calendar day, also when the day turns while the game is open.
    const std::int64_t today = Engine::Time::LocalDay();
    if (today == _shownFor) return;
    const std::int32_t due = DueToday();
    if (due == 0) return;
    _shownFor = today;
    Show(due);
}

void DailyReward::Show(std::int32_t day) {
    const LocalizationManager& texts = LocalizationManager::Instance();
    const std::int32_t reward =
        day >= 1 && static_cast<std::size_t>(day) <= Rewards.size() ? Rewards[day - 1] : 0;
    NumberFormat::Buffer buf;
    if (_title) _title->SetText(texts.ResolveFormat("daily.title", {day}));
    if (_amount)
        _amount->SetText(texts.ResolveFormat(
            "daily.collect", {std::string(NumberFormat::Dollars(static_cast<long long>(reward), buf))}));
    for (std::size_t i = 0; i < DayMarks.size(); ++i) {
        if (!DayMarks[i]) continue;
        const auto d = static_cast<std::int32_t>(i) + 1;
        const std::int32_t amount = i < Rewards.size() ? Rewards[i] : 0;
        const std::string figure(NumberFormat::Dollars(static_cast<long long>(amount), buf));
        DayMarks[i]->SetText((d < day ? "✅ " : d == day ? "🎁 " : "") + figure);
    }
    SetActive(DailyRewardCard, true);
}

void DailyReward::Collect() {
    const std::int32_t day = DueToday();
    SetActive(DailyRewardCard, false);
    if (day == 0) return;  // a second tap, or the day is already paid
    const std::int32_t reward = static_cast<std::size_t>(day) <= Rewards.size() ? Rewards[day - 1] : 0;
    const std::int32_t before = Main::Money;
    Main::Money = GameMath::Add(Main::Money, reward);
    CareerStats::Earn(MoneySource::Rewards, static_cast<std::int64_t>(Main::Money) - before);
    DayPlanner::CountIncome(static_cast<std::int64_t>(Main::Money) - before);
    Streak = day;
    LastDay = static_cast<std::int32_t>(Engine::Time::LocalDay());
    // The day paid and the money it paid are written in the same frame.
    PlayerPrefs::SetInt(SavedKeys::DailyLastDay, LastDay);
    PlayerPrefs::SetInt(SavedKeys::DailyStreak, Streak);
    Main::SaveProgress();
}

void DailyReward::Describe(Engine::TypeInfo<DailyReward>& t) {
    t.Field("Rewards", &DailyReward::Rewards, 7)
        .Field("DailyRewardCard", &DailyReward::DailyRewardCard)
        .Field("_title", &DailyReward::_title)
        .Field("_amount", &DailyReward::_amount)
        .Field("DayMarks", &DailyReward::DayMarks)
        .Operation("Collect", &DailyReward::Collect)
        .Static("Streak", &Streak)
        .Static("LastDay", &LastDay);
}
