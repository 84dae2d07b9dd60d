#pragma once
// What the checks of the game's screens share: the ways the phone is held, the game started on
// them in a language, a grown career's figures, and measuring what the game shows now, alone or
// with some objects shown around the measure.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/BusinessSettings.h"
#include "game/CareerGoals.h"
#include "game/CareerStats.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/OnlineJob.h"
#include "game/StreamHype.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/support/TextFit.h"

namespace ScreenFit {

// A way to hold the phone: the device's reading and the screen it gives, named in test names.
struct Held {
    const char* name;
    Engine::DeviceOrientation orientation;
    int w, h;
};

// The phone held so, long enough for the layouts to follow.
inline void Hold(GameWorld& g, const Held& held) {
    g.W().Platform().SetDeviceOrientation(held.orientation);
    g.W().Platform().SetScreenSize(held.w, held.h);
    g.Seconds(1);
}

// The main game scene, as a new career with a long, accented channel name first shows it.
inline void EnterGame(GameWorld& g) {
    MainMenuSettings::ProfileName = "Zoë Streams";
    g.W().Rt().LoadSceneNow(1);
    g.Frames(2);
}

inline constexpr const char* kLanguages[] = {"English", "Spanish", "Russian"};

// Figures of a grown career, the widest the labels commonly show.
inline void GrowCareer() {
    CareerStats::EarnedStreams = 1234567;
    CareerStats::EarnedJobs = 1234567;
    CareerStats::EarnedDonations = 1234567;
    CareerStats::EarnedBusiness = 1234567;
    CareerStats::EarnedAds = 1234567;
    CareerStats::EarnedRewards = 1234567;
    CareerStats::Spent = 12345678;
    CareerStats::JobsWorked = 1234;
    CareerStats::AdsWatched = 1234;
    CareerStats::BestStreamMoney = 123456;
    CareerStats::BestStreamFollowers = 123456;
    Main::Money = 1234567;
    Main::Followers = 123456;
    MyDonationsCom::Balance = 123456;
    MyDonationsCom::MoneyEarned = 1234567;
    MyDonationsCom::Streams = 321;
    BusinessSettings::BusinessBalance = 123456;
    OnlineJob::Rating = 100;
}

// What `g` shows now on a `width` × `height` screen, measured; `what` names it in a failure.
inline void ExpectFits(GameWorld& g, int width, int height, const std::string& what) {
    g.Frames(1);
    g.W().Ui().Layout();
    const auto overflows = Engine::Testing::FindTextOverflows(g.W().Ui().BuildDrawList(), width, height);
    EXPECT_TRUE(overflows.empty()) << what << ":\n" << Engine::Testing::DescribeOverflows(overflows);
}

// Shows `names` (and hides them again afterwards, last first) around a measure.
inline void ExpectFitsShown(GameWorld& g, int width, int height, const std::vector<const char*>& names,
                            const std::string& what) {
    for (const char* n : names) g.W().Find(n).SetActive(true);
    ExpectFits(g, width, height, what);
    for (auto it = names.rbegin(); it != names.rend(); ++it) g.W().Find(*it).SetActive(false);
}

// The played stream's own texts at their widest: every verdict over the result, the hype's line with
// a grown career's figures, every answer over the chat and the alert with the longest nickname.
inline void ExpectPlayedStreamFits(GameWorld& g, int width, int height, const std::string& what) {
    using KestovaLib::Scripts::Localization::LocalizationManager;
    const LocalizationManager& texts = LocalizationManager::Instance();
    auto set = [&](const char* name, const std::string& text) {
        g.W().Find(name).GetComponent<Engine::Text>()->SetText(text);
    };
    const StreamHype& hype = *g.W().Find("Phone").GetComponent<StreamHype>();
    const std::string nickname = "BlockBuster7";  // the longest of the chat's nicknames
    for (const char* n : {"StreamMenu", "StreamScreen", "Phone", "DonationAlert", "ChatLine1", "ChatLine2"})
        g.W().Find(n).SetActive(true);
    set("DonationAlertText", texts.ResolveFormat("hype.alert", {nickname}));
    for (const std::string& key : hype.Answers) {
        set("ChatHeading", texts.ResolveFormat(key, {nickname}));
        ExpectFits(g, width, height, what + ", answer " + key);
    }
    for (const std::string& key : {hype.HintKey, hype.ThanksKey}) {
        set("ChatHeading", texts.ResolveFormat(key, {nickname}));
        ExpectFits(g, width, height, what + ", " + key);
    }
    g.W().Find("EndGameDisplay").SetActive(true);
    for (const StreamVerdict& v : hype.Verdicts) {
        set("ResultHeading", texts.Resolve(v.Key));
        set("HypeBonusLabel", texts.ResolveFormat(hype.BonusKey, {100, 123456, "$1,234,567"}));
        ExpectFits(g, width, height, what + ", " + v.Key);
    }
    set("HypeBonusLabel", texts.Resolve(hype.NoBonusKey));
    ExpectFits(g, width, height, what + ", no bonus");
    for (const char* n :
         {"EndGameDisplay", "ChatLine2", "ChatLine1", "DonationAlert", "Phone", "StreamScreen", "StreamMenu"})
        g.W().Find(n).SetActive(false);
}

// The ladder's texts: every rung on the HUD's goal bar, waiting and ready to collect, the goals
// page with every rung, and the celebration of each.
inline void ExpectGoalsFit(GameWorld& g, int width, int height, const std::string& what) {
    CareerGoals& ladder = *g.W().Find("Goals").GetComponent<CareerGoals>();
    // Too tired to stream, so the stream control rests: its pulse is measured elsewhere.
    const float energy = Main::Energy;
    Main::Energy = 0;
    const std::int32_t current = CareerGoals::Current;
    const std::int32_t ready = CareerGoals::Ready;
    for (std::size_t i = 0; i <= ladder.Goals.size(); ++i) {
        CareerGoals::Current = static_cast<std::int32_t>(i);
        for (std::int32_t r : {0, 1}) {
            CareerGoals::Ready = r;
            ExpectFits(g, width, height,
                       what + ", goal bar at rung " + std::to_string(i) + (r ? ", ready" : ""));
        }
    }
    CareerGoals::Current = 3;
    CareerGoals::Ready = 0;
    ExpectFitsShown(g, width, height, {"GoalsPage"}, what + ", goals page");
    using KestovaLib::Scripts::Localization::LocalizationManager;
    g.W().Find("GoalCelebration").SetActive(true);
    for (const CareerGoal& goal : ladder.Goals) {
        g.W()
            .Find("GoalCelebrationText")
            .GetComponent<Engine::Text>()
            ->SetText(LocalizationManager::Instance().ResolveFormat("goal.reached",
                                                                    {ladder.Words(goal), "$100,000"}));
        ExpectFits(g, width, height, what + ", celebration of " + goal.Key);
    }
    g.W().Find("GoalCelebration").SetActive(false);
    // The daily reward's card on its dearest day.
    auto set = [&](const char* name, const std::string& text) {
        g.W().Find(name).GetComponent<Engine::Text>()->SetText(text);
    };
    set("DailyRewardTitle", LocalizationManager::Instance().ResolveFormat("daily.title", {7}));
    set("DailyRewardButtonText", LocalizationManager::Instance().ResolveFormat("daily.collect", {"$1,000"}));
    for (int i = 0; i < 7; ++i) set(("DailyDay" + std::to_string(i) + "Amount").c_str(), "✅ $1,000");
    ExpectFitsShown(g, width, height, {"DailyRewardCard"}, what + ", daily reward");
    CareerGoals::Current = current;
    CareerGoals::Ready = ready;
    Main::Energy = energy;
}

// A check of the game's screens in each language and each way the phone is held: the device's
// orientation manager starts afresh for each, and the two name the case in a failure.
class HeldScreens : public ::testing::TestWithParam<std::tuple<const char*, Held>> {
protected:
    void SetUp() override { KestovaLib::Ui::DeviceOrientationManager::ResetStatics(); }
    void TearDown() override { KestovaLib::Ui::DeviceOrientationManager::ResetStatics(); }
    const char* Language() const { return std::get<0>(GetParam()); }
    const Held& Window() const { return std::get<1>(GetParam()); }
    std::string Case(const std::string& what) const {
        return std::string(Language()) + ", " + Window().name + ", " + what;
    }
    // The game's first frame, the phone held, then the game's language.
    void HoldInLanguage(GameWorld& g) {
        g.Frames(1);
        Hold(g, Window());
        KestovaLib::Scripts::Localization::LocalizationManager::SetCurrentLanguage(Language());
    }
    void ExpectFits(GameWorld& g, const std::string& what) {
        ScreenFit::ExpectFits(g, Window().w, Window().h, Case(what));
    }
    void ExpectFitsShown(GameWorld& g, const std::vector<const char*>& names, const std::string& what) {
        ScreenFit::ExpectFitsShown(g, Window().w, Window().h, names, Case(what));
    }
};

// Every language with every way of holding the phone in `held`, named "EnglishSideways".
template <std::size_t N>
auto EveryLanguageHeld(const Held (&held)[N]) {
    return ::testing::Combine(::testing::ValuesIn(kLanguages), ::testing::ValuesIn(held));
}
inline std::string HeldName(const ::testing::TestParamInfo<std::tuple<const char*, Held>>& info) {
    return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

}  // namespace ScreenFit
