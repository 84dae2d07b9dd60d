#include "game/OnlineJob.h"

#include "engine/PrefStore.h"
#include "game/ActionLog.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"

void OnlineJob::Start() { Rating = SavedKeys::LoadInt("Rating"); }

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
    if (Rating <= job.raisesUpTo) Rating = GameMath::Add(Rating, 1);
    Engine::PlayerPrefs::SetInt("Rating", Rating);
}

void OnlineJob::Update() {
    if (_rating) {
        static constexpr std::string_view kBefore = "Your rating: ";
        static constexpr std::string_view kAfter = "/100";
        NumberFormat::Buffer digits;
        const std::string_view n = NumberFormat::Plain(Rating, digits);
        char text[kBefore.size() + NumberFormat::kBufferSize + kAfter.size()];
        std::size_t len = kBefore.copy(text, kBefore.size());
        len += n.copy(text + len, n.size());
        len += kAfter.copy(text + len, kAfter.size());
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
