#include "game/CareerStats.h"

#include "engine/PrefStore.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/MyDonationsCom.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"
#include "lib/localization/LocalizationManager.h"

using Engine::PlayerPrefs;
using KestovaLib::Scripts::Localization::LocalizationManager;

namespace {
struct Counter {
    std::int32_t* value;
    const char* key;
};
const Counter kCounters[] = {
    {&CareerStats::EarnedStreams, SavedKeys::StatEarnedStreams},
    {&CareerStats::EarnedJobs, SavedKeys::StatEarnedJobs},
    {&CareerStats::EarnedDonations, SavedKeys::StatEarnedDonations},
    {&CareerStats::EarnedBusiness, SavedKeys::StatEarnedBusiness},
    {&CareerStats::EarnedAds, SavedKeys::StatEarnedAds},
    {&CareerStats::EarnedRewards, SavedKeys::StatEarnedRewards},
    {&CareerStats::Spent, SavedKeys::StatSpent},
    {&CareerStats::JobsWorked, SavedKeys::StatJobs},
    {&CareerStats::AdsWatched, SavedKeys::StatAds},
    {&CareerStats::BestStreamMoney, SavedKeys::StatBestStreamMoney},
    {&CareerStats::BestStreamFollowers, SavedKeys::StatBestStreamFollowers},
    {&CareerStats::BestHype, SavedKeys::StatBestHype},
};

void Add(const Counter& c, std::int64_t amount) {
    *c.value = GameMath::Add(*c.value, amount);
    PlayerPrefs::SetInt(c.key, *c.value);
}

std::string Dollars(std::int64_t v) {
    NumberFormat::Buffer buf;
    return std::string(NumberFormat::Dollars(static_cast<long long>(v), buf));
}
std::string Count(std::int64_t v) {
    NumberFormat::Buffer buf;
    return std::string(v >= 1000 ? NumberFormat::Grouped(static_cast<long long>(v), buf)
                                 : NumberFormat::Plain(static_cast<long long>(v), buf));
}
}  // namespace

void CareerStats::Start() {
    for (const Counter& c : kCounters) *c.value = SavedKeys::LoadInt(c.key, 0);
    _loaded = true;
}

void CareerStats::OnDestroy() { _loaded = false; }

void CareerStats::Earn(MoneySource source, std::int64_t amount) {
    if (!_loaded || amount <= 0) return;
    Add(kCounters[static_cast<int>(source)], amount);
}

void CareerStats::Spend(std::int64_t amount) {
    if (_loaded && amount > 0) Add(kCounters[6], amount);
}

void CareerStats::CountJob() {
    if (_loaded) Add(kCounters[7], 1);
}

void CareerStats::CountAd() {
    if (_loaded) Add(kCounters[8], 1);
}

// The best stream is the one that paid most; its followers come with it.
void CareerStats::CountStream(std::int32_t money, std::int32_t followers, std::int32_t hype) {
    if (!_loaded) return;
    if (money > BestStreamMoney || (money == BestStreamMoney && followers > BestStreamFollowers)) {
        BestStreamMoney = money;
        BestStreamFollowers = followers;
        PlayerPrefs::SetInt(SavedKeys::StatBestStreamMoney, money);
        PlayerPrefs::SetInt(SavedKeys::StatBestStreamFollowers, followers);
    }
    if (hype > BestHype) {
        BestHype = hype;
        PlayerPrefs::SetInt(SavedKeys::StatBestHype, hype);
    }
}

std::int64_t CareerStats::TotalEarned() {
    return static_cast<std::int64_t>(EarnedStreams) + EarnedJobs + EarnedDonations + EarnedBusiness +
           EarnedAds + EarnedRewards;
}

void CareerStats::Update() { Show(); }

// The page's lines, remade only when a figure or the language changes.
void CareerStats::Show() {
    // Made only while the page is up: a frame of play with the page shut touches no text.
    if (Lines.empty() || !Lines[0] || !Lines[0]->Owner().ActiveInHierarchy()) return;
    // Unsigned, so the mixing wraps round as it should.
    std::uint64_t signature = static_cast<std::uint32_t>(DayPlanner::Day) * 7u +
                              static_cast<std::uint32_t>(MyDonationsCom::Streams);
    for (const Counter& c : kCounters) signature = signature * 31u + static_cast<std::uint32_t>(*c.value);
    for (const CareerGoal& a : Achievements)
        signature = signature * 3u + (CareerGoals::Progress(a.Kind) >= a.Target ? 1u : 0u);
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (signature == _shownSignature && language == _shownLanguage) return;
    _shownSignature = signature;
    _shownLanguage = language;
    const LocalizationManager& texts = LocalizationManager::Instance();
    const std::string figures[] = {
        Count(DayPlanner::Day),   Count(MyDonationsCom::Streams),
        Dollars(BestStreamMoney), Count(JobsWorked),
        Count(AdsWatched),        Dollars(TotalEarned()),
        Dollars(EarnedStreams),   Dollars(EarnedJobs),
        Dollars(EarnedDonations), Dollars(EarnedBusiness),
        Dollars(EarnedAds),       Dollars(EarnedRewards),
        Dollars(Spent),
    };
    for (std::size_t i = 0; i < Lines.size() && i < LineKeys.size(); ++i) {
        if (!Lines[i]) continue;
        if (i == 2)  // the best stream: its money and its followers
            Lines[i]->SetText(texts.ResolveFormat(LineKeys[i], {figures[2], Count(BestStreamFollowers)}));
        else if (i < std::size(figures))
            Lines[i]->SetText(texts.ResolveFormat(LineKeys[i], {figures[i]}));
    }
    for (std::size_t i = 0; i < Achievements.size(); ++i) {
        const CareerGoal& a = Achievements[i];
        if (i < AchievementNames.size() && AchievementNames[i])
            AchievementNames[i]->SetText(texts.ResolveFormat(
                a.Key, {a.Kind == GoalKind::Earned || a.Kind == GoalKind::Money ? Dollars(a.Target)
                                                                                : Count(a.Target)}));
        if (i < AchievementMarks.size() && AchievementMarks[i])
            AchievementMarks[i]->SetText(CareerGoals::Progress(a.Kind) >= a.Target ? "✅" : "🔒");
    }
}

void CareerStats::Describe(Engine::TypeInfo<CareerStats>& t) {
    t.Field("LineKeys", &CareerStats::LineKeys, 13)
        .Field("Lines", &CareerStats::Lines, 13)
        .Field("Achievements", &CareerStats::Achievements)
        .Field("AchievementMarks", &CareerStats::AchievementMarks)
        .Field("AchievementNames", &CareerStats::AchievementNames)
        .Static("EarnedStreams", &EarnedStreams)
        .Static("EarnedJobs", &EarnedJobs)
        .Static("EarnedDonations", &EarnedDonations)
        .Static("EarnedBusiness", &EarnedBusiness)
        .Static("EarnedAds", &EarnedAds)
        .Static("EarnedRewards", &EarnedRewards)
        .Static("Spent", &Spent)
        .Static("JobsWorked", &JobsWorked)
        .Static("AdsWatched", &AdsWatched)
        .Static("BestStreamMoney", &BestStreamMoney)
        .Static("BestStreamFollowers", &BestStreamFollowers)
        .Static("BestHype", &BestHype);
}
