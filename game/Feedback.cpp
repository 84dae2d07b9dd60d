#include "game/Feedback.h"
#include "game/CareerStats.h"

#include "engine/Application.h"
#include "engine/PrefStore.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/GameSettings.h"
#include "game/Main.h"
#include "game/SavedKeys.h"

void Feedback::Start() { FeedbackCheck = SavedKeys::LoadInt(SavedKeys::FeedbackCheck); }

void Feedback::OpenPhone(int _menu) {
    if (_menu != 0 && _menu != 1) return;
    const std::size_t shown = static_cast<std::size_t>(_menu);
    if (PhoneMenu[shown]) PhoneMenu[shown]->SetActive(true);
    if (PhoneMenu[1 - shown]) PhoneMenu[1 - shown]->SetActive(false);
}

void Feedback::GiveAFeedback() {
    const std::int32_t before = Main::Money;
    Main::Money = GameMath::Add(Main::Money, Reward);
    DayPlanner::CountIncome(static_cast<std::int64_t>(Main::Money) - before);
    CareerStats::Earn(MoneySource::Rewards, static_cast<std::int64_t>(Main::Money) - before);
    // Saved at once, so the offer never comes back in this game.
    FeedbackCheck = 1;
    Engine::PlayerPrefs::SetInt(SavedKeys::FeedbackCheck, 1);
    Main::SaveProgress();  // the reward is kept with the flag that says it was taken
    Engine::Application::OpenURL(GameSettings::Get().gamePageUrl);
}

void Feedback::Update() {
    if (FeedbackButton) FeedbackButton->SetActive(FeedbackCheck == 0);
}

void Feedback::Describe(Engine::TypeInfo<Feedback>& t) {
    t.Field("PhoneMenu", &Feedback::PhoneMenu, 2)
        .Field("FeedbackButton", &Feedback::FeedbackButton)
        .Operation("OpenPhone", &Feedback::OpenPhone)
        .Operation("GiveAFeedback", &Feedback::GiveAFeedback)
        .Static("FeedbackCheck", &FeedbackCheck);
}
