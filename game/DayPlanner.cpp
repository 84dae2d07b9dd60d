#include "game/DayPlanner.h"

#include <array>
#include <limits>

#include "engine/PrefStore.h"
#include "game/BusinessSettings.h"
#include "game/CarStore.h"
#include "game/CareerGoals.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"
#include "game/SceneObjects.h"
#include "game/StreamsSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/TouchEventsListener.h"

using SceneObjects::SetActive;

using KestovaLib::Scripts::Localization::LocalizationManager;

namespace {

std::string Dollars(long long value) {
    NumberFormat::Buffer buf;
    return std::string(NumberFormat::FittedDollars(value, buf));
}

std::string Grouped(long long value) {
    NumberFormat::Buffer buf;
    return std::string(value >= 1 ? NumberFormat::Fitted(value, buf) : NumberFormat::Plain(value, buf));
}

// What the player can own, cheapest first once sorted by price: the cars of the dealer's list
// and the three businesses.
struct Goal {
    const std::int32_t* owned;
    std::string nameKey;
    std::int32_t price;
};

}  // namespace

void DayPlanner::Start() {
    // A game saved before the days were counted goes on at day 1.
    Day = SavedKeys::LoadInt(SavedKeys::Day, 1);
    if (Day < 1) Day = 1;
    // The hint belongs to a new career's first day: a game already under way never sees it, even
    // one saved before the days were counted.
    const bool hintSeen = SavedKeys::LoadInt(SavedKeys::FirstDayHintSeen) == 1;
    const bool newCareer =
        !Engine::PlayerPrefs::HasKey(SavedKeys::SaveCheck) && !Engine::PlayerPrefs::HasKey(SavedKeys::Money);
    SetActive(FirstDayHint, !hintSeen && Day == 1 && newCareer);
    _jobMoney = _jobRating = _otherMoney = 0;
    SetActive(MorningCard, false);
    if (HintTap) HintTap->OnClick.Subscribe(KestovaLib::Utils::Bind(this, &DayPlanner::DismissHint));
}

void DayPlanner::OnDestroy() {
    if (HintTap) HintTap->OnClick.Unsubscribe(KestovaLib::Utils::Bind(this, &DayPlanner::DismissHint));
}

void DayPlanner::CountFood() {
    const std::int32_t food = Main::Food < 0 ? 0 : Main::Food;
    if (_lastFood >= 0 && food < _lastFood) _foodUsed = GameMath::Add(_foodUsed, _lastFood - food);
    _lastFood = food;
}

void DayPlanner::Update() {
    // A stream under way (or its game being chosen) is a new one to count when it is collected.
    if (Stream && Stream->VideoTime <= StreamsSettings::StreamSeconds) _streamCounted = false;
    CountFood();
    ShowDay();
}

void DayPlanner::ShowDay() {
    if (!_day) return;
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (_shownDay == Day && _shownLanguage == language) return;  // steady frames touch nothing
    _shownDay = Day;
    _shownLanguage = language;
    _day->SetText(LocalizationManager::Instance().ResolveFormat("hud.day", {Day}));
}

void DayPlanner::CountStream() {
    if (!Stream || _streamCounted) return;  // one stream is collected once, however often tapped
    _streamCounted = true;
    _streamMoney = GameMath::AddTruncated(_streamMoney, Stream->StreamIncome);
    _streamFollowers = GameMath::AddTruncated(_streamFollowers, Stream->FollowersPlus);
}

void DayPlanner::CountJob(std::int32_t pay, std::int32_t rating) {
    _jobMoney = GameMath::Add(_jobMoney, pay);
    _jobRating = GameMath::Add(_jobRating, rating);
}

void DayPlanner::CountIncome(std::int64_t amount) { _otherMoney = GameMath::Add(_otherMoney, amount); }

void DayPlanner::NewDay() {
    CountFood();  // the night's meal, taken by the day step a moment ago
    Day = GameMath::Add(Day, 1);
    Engine::PlayerPrefs::SetInt(SavedKeys::Day, Day);
    FillMorningCard();
    SetActive(MorningCard, true);
    if (FirstDayHint && FirstDayHint->ActiveSelf()) DismissHint();  // shown for one day only
    _streamMoney = 0;
    _streamFollowers = 0;
    _foodUsed = 0;
    _jobMoney = _jobRating = _otherMoney = 0;
}

void DayPlanner::FillMorningCard() {
    const LocalizationManager& texts = LocalizationManager::Instance();
    if (_morningTitle) _morningTitle->SetText(texts.ResolveFormat("morning.title", {Day}));
    if (_streamSummary)
        _streamSummary->SetText(
            texts.ResolveFormat("morning.stream", {Dollars(_streamMoney), Grouped(_streamFollowers)}));
    if (_jobsSummary)
        _jobsSummary->SetText(texts.ResolveFormat("morning.jobs", {Dollars(_jobMoney), _jobRating}));
    if (_otherSummary) _otherSummary->SetText(texts.ResolveFormat("morning.other", {Dollars(_otherMoney)}));
    if (_businessSummary)
        _businessSummary->SetText(
            texts.ResolveFormat("morning.business", {Dollars(BusinessSettings::BusinessBalance)}));
    if (_foodSummary) _foodSummary->SetText(texts.ResolveFormat("morning.food", {_foodUsed}));
    if (!_nextGoal) return;
    if (std::string rung; Ladder && Ladder->DescribeNext(rung)) {
        _nextGoal->SetText(rung);
        return;
    }

    static const std::array<const std::int32_t*, CarStore::kCars> carFlags = {
        &CarStore::Mitsubi, &CarStore::Suparu,     &CarStore::BNW,        &CarStore::Luxus,
        &CarStore::Tesle,   &CarStore::RollRoyale, &CarStore::Lamborginza};
    const Goal* best = nullptr;
    std::array<Goal, CarStore::kCars + 3> goals{};
    std::size_t n = 0;
    for (std::size_t i = 0; Cars && i < carFlags.size() && i < Cars->CarPrice.size(); ++i)
        goals[n++] = {carFlags[i], "cars." + std::to_string(i) + ".name", Cars->CarPrice[i]};
    goals[n++] = {&BusinessSettings::CupOwned, "business.cup.name", BusinessSettings::CupPrice};
    goals[n++] = {&BusinessSettings::HatOwned, "business.hat.name", BusinessSettings::HatPrice};
    goals[n++] = {&BusinessSettings::ClothingOwned, "business.clothing.name",
                  BusinessSettings::ClothingPrice};
    for (std::size_t i = 0; i < n; ++i)
        if (*goals[i].owned != 1 && (!best || goals[i].price < best->price)) best = &goals[i];

    if (!best) {
        _nextGoal->SetText(texts.Resolve("morning.goal_none"));
        return;
    }
    const std::string name = texts.Resolve(best->nameKey);
    const long long missing = static_cast<long long>(best->price) - Main::Money;
    _nextGoal->SetText(missing <= 0 ? texts.ResolveFormat("morning.goal_ready", {name})
                                    : texts.ResolveFormat("morning.goal", {name, Dollars(missing)}));
}

void DayPlanner::CloseMorningCard() { SetActive(MorningCard, false); }

void DayPlanner::DismissHint() {
    if (!FirstDayHint || !FirstDayHint->ActiveSelf()) return;  // once seen, nothing more to save
    SetActive(FirstDayHint, false);
    Engine::PlayerPrefs::SetInt(SavedKeys::FirstDayHintSeen, 1);
}

void DayPlanner::Describe(Engine::TypeInfo<DayPlanner>& t) {
    t.Field("_day", &DayPlanner::_day)
        .Field("MorningCard", &DayPlanner::MorningCard)
        .Field("_morningTitle", &DayPlanner::_morningTitle)
        .Field("_streamSummary", &DayPlanner::_streamSummary)
        .Field("_jobsSummary", &DayPlanner::_jobsSummary)
        .Field("_otherSummary", &DayPlanner::_otherSummary)
        .Field("_businessSummary", &DayPlanner::_businessSummary)
        .Field("_foodSummary", &DayPlanner::_foodSummary)
        .Field("_nextGoal", &DayPlanner::_nextGoal)
        .Field("FirstDayHint", &DayPlanner::FirstDayHint)
        .Field("HintTap", &DayPlanner::HintTap)
        .Field("Stream", &DayPlanner::Stream)
        .Field("Cars", &DayPlanner::Cars)
        .Field("Ladder", &DayPlanner::Ladder)
        .Operation("NewDay", &DayPlanner::NewDay)
        .Operation("CountStream", &DayPlanner::CountStream)
        .Operation("CloseMorningCard", &DayPlanner::CloseMorningCard)
        .Operation("DismissHint", &DayPlanner::DismissHint)
        .Static("Day", &Day);
}
