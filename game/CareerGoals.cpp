#include "game/CareerGoals.h"

#include <algorithm>

#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/BusinessSettings.h"
#include "game/CarStore.h"
#include "game/CareerStats.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/MyDonationsCom.h"
#include "game/NumberFormat.h"
#include "game/OnlineJob.h"
#include "game/SavedKeys.h"
#include "game/SceneObjects.h"
#include "game/SkinChanger.h"
#include "lib/localization/LocalizationManager.h"

using SceneObjects::SetActive;

using KestovaLib::Scripts::Localization::LocalizationManager;

namespace {
constexpr const char* kIndexKey = SavedKeys::GoalIndex;
constexpr const char* kReadyKey = SavedKeys::GoalReady;

std::string Figure(GoalKind kind, std::int64_t value) {
    NumberFormat::Buffer buf;
    const long long v = static_cast<long long>(value);
    if (kind == GoalKind::Money) return std::string(NumberFormat::Dollars(v, buf));
    return std::string(v >= 1000 ? NumberFormat::Grouped(v, buf) : NumberFormat::Plain(v, buf));
}
}  // namespace

void CareerGoal::Describe(Engine::RecordInfo<CareerGoal>& r) {
    r.Field("Kind", &CareerGoal::Kind)
        .Field("Target", &CareerGoal::Target)
        .Field("Reward", &CareerGoal::Reward)
        .Field("Key", &CareerGoal::Key);
}

void CareerGoals::Start() {
    // A career saved before the ladder existed starts at its foot and climbs what it already has.
    Current = std::max(0, SavedKeys::LoadInt(kIndexKey, 0));
    Ready = SavedKeys::LoadInt(kReadyKey, 0) == 1 ? 1 : 0;
    _celebrating = 0;
    SetActive(Celebration, false);
    SetActive(CelebrationSound, false);
}

std::int64_t CareerGoals::Progress(GoalKind kind) {
    switch (kind) {
        case GoalKind::Streams:
            return MyDonationsCom::Streams;
        case GoalKind::Followers:
            return Main::Followers;
        case GoalKind::Money:
            return Main::Money;
        case GoalKind::Rating:
            return OnlineJob::Rating;
        case GoalKind::Cars:
            return (CarStore::Mitsubi == 1) + (CarStore::Suparu == 1) + (CarStore::BNW == 1) +
                   (CarStore::Luxus == 1) + (CarStore::Tesle == 1) + (CarStore::RollRoyale == 1) +
                   (CarStore::Lamborginza == 1);
        case GoalKind::Businesses:
            return (BusinessSettings::CupOwned == 1) + (BusinessSettings::HatOwned == 1) +
                   (BusinessSettings::ClothingOwned == 1);
        case GoalKind::Outfits:
            return SkinChanger::CurrentSkin > 0 ? SkinChanger::CurrentSkin : 0;
        case GoalKind::Jobs:
            return CareerStats::JobsWorked;
        case GoalKind::Earned:
            return CareerStats::TotalEarned();
        case GoalKind::Hype:
            return CareerStats::BestHype;
    }
    return 0;
}

void CareerGoals::Update() {
    // A rung once reached stays reached (money spent after it does not take it back) until its
    // reward is collected.
    if (Ready == 0 && Current >= 0 && static_cast<std::size_t>(Current) < Goals.size()) {
        const CareerGoal& goal = Goals[static_cast<std::size_t>(Current)];
        if (Progress(goal.Kind) >= goal.Target) Reach();
    }
    ShowCurrent();
    ShowRows();
    Celebrate(Engine::Time::DeltaTime());
}

void CareerGoals::Reach() {
    const CareerGoal& goal = Goals[static_cast<std::size_t>(Current)];
    Ready = 1;
    ++Reached;
    // Saved at once: the rung is celebrated once, and after a restart its reward still waits.
    Engine::PlayerPrefs::SetInt(kReadyKey, 1);
    if (_celebrationText) {
        NumberFormat::Buffer buf;
        _celebrationText->SetText(LocalizationManager::Instance().ResolveFormat(
            "goal.reached",
            {Words(goal), std::string(NumberFormat::Dollars(static_cast<long long>(goal.Reward), buf))}));
    }
    _celebrating = CelebrationSeconds;
    SetActive(Celebration, true);
    // The sound plays from its start each time it is shown.
    SetActive(CelebrationSound, false);
    SetActive(CelebrationSound, true);
}

void CareerGoals::Claim() {
    if (Ready != 1 || Current < 0 || static_cast<std::size_t>(Current) >= Goals.size()) return;
    const CareerGoal& goal = Goals[static_cast<std::size_t>(Current)];
    Main::Money = GameMath::Add(Main::Money, goal.Reward);
    CareerStats::Earn(MoneySource::Rewards, goal.Reward);
    DayPlanner::CountIncome(goal.Reward);
    Current = GameMath::Add(Current, 1);
    Ready = 0;
    // The reward and the next rung are written in the same frame: a crash keeps both or neither.
    Engine::PlayerPrefs::SetInt(kIndexKey, Current);
    Engine::PlayerPrefs::SetInt(kReadyKey, 0);
    Main::SaveProgress();
}

std::string CareerGoals::Words(const CareerGoal& goal) const {
    return LocalizationManager::Instance().ResolveFormat(goal.Key, {Figure(goal.Kind, goal.Target)});
}

bool CareerGoals::DescribeNext(std::string& out) const {
    if (Current < 0 || static_cast<std::size_t>(Current) >= Goals.size()) return false;
    const CareerGoal& goal = Goals[static_cast<std::size_t>(Current)];
    if (Ready == 1) {
        NumberFormat::Buffer buf;
        out = LocalizationManager::Instance().ResolveFormat(
            "goal.reached",
            {Words(goal), std::string(NumberFormat::Dollars(static_cast<long long>(goal.Reward), buf))});
        return true;
    }
    out = LocalizationManager::Instance().ResolveFormat(
        "morning.rung",
        {Words(goal), Figure(goal.Kind, std::min<std::int64_t>(Progress(goal.Kind), goal.Target)),
         Figure(goal.Kind, goal.Target)});
    return true;
}

// The HUD's rung, remade only when the rung, its progress or the language change.
void CareerGoals::ShowCurrent() {
    const bool done = Current < 0 || static_cast<std::size_t>(Current) >= Goals.size();
    const std::int64_t progress = done ? 0 : Progress(Goals[static_cast<std::size_t>(Current)].Kind);
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (Current == _shownIndex && progress == _shownProgress && language == _shownLanguage &&
        Ready == _shownReady)
        return;
    _shownProgress = progress;
    const bool readyChanged = Ready != _shownReady;
    _shownReady = Ready;
    const LocalizationManager& texts = LocalizationManager::Instance();
    if (done) {
        if (_currentLabel) _currentLabel->SetText(texts.Resolve("goal.all_done"));
        if (_currentCount) _currentCount->SetText("");
        if (CurrentProgress) CurrentProgress->SetValue(1);
    } else {
        const CareerGoal& goal = Goals[static_cast<std::size_t>(Current)];
        const std::int64_t shown = Ready == 1 ? goal.Target : std::min<std::int64_t>(progress, goal.Target);
        if (_currentLabel && (Current != _shownIndex || language != _shownLanguage || readyChanged)) {
            NumberFormat::Buffer buf;
            _currentLabel->SetText(
                Ready == 1
                    ? texts.ResolveFormat("goal.collect", {std::string(NumberFormat::Dollars(
                                                              static_cast<long long>(goal.Reward), buf))})
                    : Words(goal));
        }
        if (_currentCount) {
            _text = Ready == 1 ? std::string("🎁")
                               : Figure(goal.Kind, shown) + "/" + Figure(goal.Kind, goal.Target);
            _currentCount->SetText(_text);
        }
        if (CurrentProgress)
            CurrentProgress->SetValue(
                goal.Target > 0 ? static_cast<float>(shown) / static_cast<float>(goal.Target) : 1);
    }
    _shownIndex = Current;
    _shownLanguage = language;
}

void CareerGoals::ShowRows() {
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (RowTexts.empty() || (_rowsIndex == Current && _rowsLanguage == language && _rowsReady == Ready))
        return;
    _rowsIndex = Current;
    _rowsReady = Ready;
    _rowsLanguage = language;
    for (std::size_t i = 0; i < Goals.size(); ++i) {
        const CareerGoal& goal = Goals[i];
        const auto index = static_cast<std::int32_t>(i);
        if (i < RowTexts.size() && RowTexts[i]) RowTexts[i]->SetText(Words(goal));
        if (i < RowRewards.size() && RowRewards[i]) {
            NumberFormat::Buffer buf;
            _text = "+";
            _text += NumberFormat::Dollars(static_cast<long long>(goal.Reward), buf);
            RowRewards[i]->SetText(_text);
        }
        if (i < RowMarks.size() && RowMarks[i])
            RowMarks[i]->SetText(index < Current ? "✅" : index == Current ? (Ready == 1 ? "🎁" : "🎯") : "🔒");
    }
}

// Confetti falls across the screen while the card is up; each piece has its own lane and pace.
void CareerGoals::Celebrate(float dt) {
    if (_celebrating <= 0) return;
    _celebrating -= dt;
    if (_celebrating <= 0) {
        SetActive(Celebration, false);
        return;
    }
    const float t = CelebrationSeconds - _celebrating;
    for (std::size_t i = 0; i < Confetti.size(); ++i) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(Confetti[i] ? Confetti[i]->transform() : nullptr);
        if (!rect) continue;
        const float lane = static_cast<float>((i * 613) % 1000) / 1000.0f;
        const float speed = 500.0f + static_cast<float>((i * 271) % 400);
        const float sway = static_cast<float>((i % 5) * 20) * (((i / 5) % 2) ? 1.0f : -1.0f);
        rect->anchorMin = rect->anchorMax = Engine::Vector2{lane, 1.0f};
        rect->anchoredPosition = Engine::Vector2{sway * t, -speed * t + 80.0f};
    }
}

void CareerGoals::Describe(Engine::TypeInfo<CareerGoals>& t) {
    t.Field("Goals", &CareerGoals::Goals, 3)
        .Field("CelebrationSeconds", &CareerGoals::CelebrationSeconds)
        .Field("_currentLabel", &CareerGoals::_currentLabel)
        .Field("_currentCount", &CareerGoals::_currentCount)
        .Field("CurrentProgress", &CareerGoals::CurrentProgress)
        .Field("RowTexts", &CareerGoals::RowTexts)
        .Field("RowRewards", &CareerGoals::RowRewards)
        .Field("RowMarks", &CareerGoals::RowMarks)
        .Field("Celebration", &CareerGoals::Celebration)
        .Field("_celebrationText", &CareerGoals::_celebrationText)
        .Field("Confetti", &CareerGoals::Confetti)
        .Field("CelebrationSound", &CareerGoals::CelebrationSound)
        .Operation("Claim", &CareerGoals::Claim)
        .Static("Current", &Current)
        .Static("Ready", &Ready)
        .Static("Reached", &Reached);
}
