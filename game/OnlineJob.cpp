#include "game/OnlineJob.h"
#include "game/CareerStats.h"

#include <algorithm>
#include <string>

#include "engine/PrefStore.h"
#include "game/ActionLog.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"

void OnlineJob::Start() { Rating = SavedKeys::LoadInt(SavedKeys::Rating); }

// The first job lifts the rating to 36 at most; the second takes it on to 100; the third pays the
// most and leaves it alone.
void OnlineJob::Work1() { Work({15, 70.0f, 0, 250, 35}); }
void OnlineJob::Work2() { Work({25, 60.0f, 35, 370, 99}); }
void OnlineJob::Work3() { Work({25, 50.0f, 99, 840, -1}); }

void OnlineJob::Work(const Job& job) {
    if (Main::Food < job.food || Main::Energy < job.energy || Rating < job.minRating) {
        ActionLog::Code = 3;  // the same "too tired" whichever was short
        return;
    }
    Main::Food = GameMath::Add(Main::Food, -job.food);
    Main::Energy -= job.energy;
    Main::Money = GameMath::Add(Main::Money, job.pay);
    CareerStats::Earn(MoneySource::Jobs, job.pay);
    CareerStats::CountJob();
    const std::int32_t ratingBefore = Rating;
    if (Rating <= job.raisesUpTo) Rating = GameMath::Add(Rating, 1);
    DayPlanner::CountJob(job.pay, Rating - ratingBefore);
    Engine::PlayerPrefs::SetInt(SavedKeys::Rating, Rating);
    Main::SaveProgress();  // the pay, the food and energy spent and the rating land together
}

void OnlineJob::Update() {
    if (_rating) {
        // "Your rating: {0}/100" in the player's language, filled on the stack.
        static const GameText::Key kKey{"jobs.rating"};
        const std::string_view format = GameText::Get(kKey, "Your rating: {0}/100");
        NumberFormat::Buffer digits;
        const std::string_view n = NumberFormat::Plain(Rating, digits);
        char text[160 + NumberFormat::kBufferSize];
        std::size_t len = 0;
        const std::size_t at = format.find("{0}");
        const std::string_view before = format.substr(0, std::min(at, std::size_t{80}));
        const std::string_view after =
            at == std::string_view::npos ? std::string_view() : format.substr(at + 3, 80);
        len += before.copy(text, before.size());
        if (at != std::string_view::npos) len += n.copy(text + len, n.size());
        len += after.copy(text + len, after.size());
        _rating->SetText({text, len});
    }
    // The same thresholds as the jobs' own checks: an open button never fails for want of rating.
    if (WorkButtons[1]) WorkButtons[1]->interactable = Rating > 34;
    if (WorkButtons[2]) WorkButtons[2]->interactable = Rating > 98;
}

void OnlineJob::Describe(Engine::TypeInfo<OnlineJob>& t) {
    t.Field("WorkButtons", &OnlineJob::WorkButtons, 3)
        .Field("_rating", &OnlineJob::_rating)
        .Operation("Work1", &OnlineJob::Work1)
        .Operation("Work2", &OnlineJob::Work2)
        .Operation("Work3", &OnlineJob::Work3)
        .Static("Rating", &Rating);
}
