// A career to come back to, through the real program on a store file: the ladder of goals as a
// new player climbs it, across a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

// One player on one store file, over as many runs of the program as the test needs; counts the
// game time that passes, as the player would live it.
class Player {
public:
    explicit Player(std::vector<std::string> extra = {}) : _extra(std::move(extra)) { Launch(); }

    void Launch() {
        std::vector<std::string> args{"--prefs", _temp.Path() + "/prefs"};
        args.insert(args.end(), _extra.begin(), _extra.end());
        _p = std::make_unique<Program>(SC_ASSETS_DIR, args);
        Frames(2);
    }
    void Crash() {
        _p->Kill();
        Launch();
    }
    json Ask(const json& request) {
        json answer = _p->AskJson(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Frames(int n) {
        Ask({{"op", "frames"}, {"count", n}});
        _played += n / 60.0;
    }
    void Wait(double seconds) {
        Ask({{"op", "wait"}, {"seconds", seconds}});
        _played += seconds;
    }
    void Tap(const std::string& target) {
        const json a = Ask({{"op", "tap"}, {"target", target}});
        EXPECT_FALSE(a["hit"].is_null()) << target << " took no tap";
        _played += 2 / 60.0;
    }
    std::string Text(const std::string& target) {
        return Ask({{"op", "get"}, {"target", target}}).value("text", "");
    }
    json Statics() { return Ask({{"op", "statics"}})["statics"]; }
    int Static(const std::string& name) { return Statics()[name].get<int>(); }
    json Prefs() { return Ask({{"op", "prefs"}})["prefs"]; }
    double Played() const { return _played; }

    void NewGame() {
        Tap("NewGameButton");
        Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Climber"}});
        Tap("StartGameButton");
        Frames(3);
    }
    void Continue() {
        Tap("ContinueButton");
        Frames(3);
    }
    void Stream() {
        Tap("StreamButton");
        Wait(0.6);
        Tap("StartStreamButton");
        Wait(15.2);
        Tap("CloseStreamButton");
        Wait(0.6);
    }
    void NextDay() {
        Tap("NextDayButton");
        Wait(1.6);
        Tap("MorningOkButton");
        Wait(0.2);
    }
    void Work() {
        Tap("OpenJobsButton");
        Wait(0.8);
        Tap("Work1Button");
        Tap("CloseJobsButton");
        Wait(0.6);
    }
    // The goal bar: a reached rung's reward, then the page with every rung, closed again.
    void Collect() {
        Tap("OpenGoalsButton");
        Wait(0.8);
        Tap("CloseGoalsButton");
        Wait(0.6);
    }
    int Finish() { return _p->Finish(); }

private:
    TempDir _temp;
    std::vector<std::string> _extra;
    std::unique_ptr<Program> _p;
    double _played = 0;
};

int Int(const json& prefs, const char* key) {
    return prefs.contains(key) ? prefs[key]["int"].get<int>() : -1;
}

// A new player on the road the game shows: stream, work, stream again. Each rung is reached once,
// waits for its reward across a crash, pays it once, and the first three are behind the player
// well within five minutes of play.
TEST(GoalLadder, ANewPlayerClimbsTheFirstThreeRungsOnceEachWithinFiveMinutes) {
    Player c;
    c.NewGame();
    c.Tap("SaveButton");  // a stored career, so the menu offers to continue it
    EXPECT_EQ(c.Text("CurrentGoalLabel"), "Go live for the first time");
    EXPECT_EQ(c.Text("CurrentGoalCount"), "0/1");

    c.Stream();
    json s = c.Statics();
    EXPECT_EQ(s["CareerGoals.Ready"], 1);
    EXPECT_EQ(s["CareerGoals.Reached"], 1);
    EXPECT_EQ(s["CareerGoals.Current"], 0);
    EXPECT_EQ(c.Text("CurrentGoalLabel"), "🎁 Goal reached! Tap to collect $100");
    const int beforeReward = s["Main.Money"];

    // Killed before the reward was taken: the rung is still reached, not celebrated again.
    c.Crash();
    json prefs = c.Prefs();
    EXPECT_EQ(Int(prefs, "GoalReady"), 1);
    EXPECT_EQ(Int(prefs, "GoalIndex"), -1);  // a key the first rung never needed
    c.Continue();
    EXPECT_EQ(c.Static("CareerGoals.Reached"), 0);
    EXPECT_EQ(c.Static("CareerGoals.Ready"), 1);

    c.Collect();
    c.Collect();  // a second tap pays nothing more
    s = c.Statics();
    EXPECT_EQ(s["Main.Money"], beforeReward + 100);
    EXPECT_EQ(s["CareerGoals.Current"], 1);
    EXPECT_EQ(s["CareerGoals.Ready"], 0);

    // Killed after the reward: the reward and the next rung were kept together.
    c.Crash();
    prefs = c.Prefs();
    EXPECT_EQ(Int(prefs, "GoalIndex"), 1);
    EXPECT_EQ(Int(prefs, "GoalReady"), 0);
    EXPECT_EQ(Int(prefs, "Money"), beforeReward + 100);
    c.Continue();
    EXPECT_EQ(c.Text("CurrentGoalLabel"), "Work an online job");

    c.NextDay();
    EXPECT_EQ(c.Text("MorningGoal"), "Next goal: Work an online job (0/1)");
    c.Work();
    EXPECT_EQ(c.Static("CareerGoals.Ready"), 1);
    int money = c.Static("Main.Money");
    c.Collect();
    EXPECT_EQ(c.Static("Main.Money"), money + 100);
    EXPECT_EQ(c.Text("CurrentGoalCount"), "1/3");
    c.NextDay();
    EXPECT_EQ(c.Text("MorningGoal"), "Next goal: Go live 3 times (1/3)");
    c.Stream();
    c.NextDay();
    c.Stream();
    EXPECT_EQ(c.Static("CareerGoals.Ready"), 1);
    money = c.Static("Main.Money");
    c.Collect();
    s = c.Statics();
    EXPECT_EQ(s["CareerGoals.Current"], 3);
    EXPECT_EQ(s["Main.Money"], money + 150);
    EXPECT_LT(c.Played(), 5 * 60.0);
    RecordProperty("played_seconds", static_cast<int>(c.Played()));
    EXPECT_EQ(c.Text("CurrentGoalLabel"), "Reach 100 followers");
    EXPECT_EQ(c.Finish(), 0);
}

// Every dollar that moved is in the career's stats by its source, and the stats page says so.
TEST(CareerStatsProgram, TheStatsAddUpToTheMoneyThatMoved) {
    Player c;
    c.NewGame();
    c.Tap("StreamButton");
    c.Wait(0.6);
    c.Tap("StartStreamButton");
    c.Wait(1.0);
    c.Tap("ChatLine0");  // some hype, so the stream's bonus is counted too
    c.Wait(14.2);
    c.Tap("CloseStreamButton");
    c.Wait(0.6);
    c.Collect();  // the first rung's reward
    c.NextDay();
    c.Work();
    c.Collect();  // the second rung's reward
    c.Tap("OpenFoodButton");
    c.Wait(0.8);
    c.Tap("BuyFood0");
    c.Tap("CloseFoodButton");
    c.Wait(0.6);

    const json s = c.Statics();
    const int earned = s["CareerStats.EarnedStreams"].get<int>() + s["CareerStats.EarnedJobs"].get<int>() +
                       s["CareerStats.EarnedDonations"].get<int>() +
                       s["CareerStats.EarnedBusiness"].get<int>() + s["CareerStats.EarnedAds"].get<int>() +
                       s["CareerStats.EarnedRewards"].get<int>();
    EXPECT_EQ(s["Main.Money"].get<int>(), 1000 + earned - s["CareerStats.Spent"].get<int>());
    EXPECT_EQ(s["CareerStats.EarnedRewards"], 200);
    EXPECT_EQ(s["CareerStats.EarnedJobs"], 250);
    EXPECT_EQ(s["CareerStats.JobsWorked"], 1);
    EXPECT_GT(s["CareerStats.Spent"].get<int>(), 0);
    EXPECT_EQ(s["CareerStats.BestStreamMoney"], s["CareerStats.EarnedStreams"]);
    EXPECT_EQ(s["CareerStats.BestHype"], 25);

    // Kept as they happen: a crash loses none of it.
    c.Crash();
    const json prefs = c.Prefs();
    EXPECT_EQ(Int(prefs, "StatEarnedJobs"), 250);
    EXPECT_EQ(Int(prefs, "StatSpent"), s["CareerStats.Spent"].get<int>());
    EXPECT_EQ(Int(prefs, "Money"), s["Main.Money"].get<int>());

    // The page shows the same figures.
    c.Continue();
    c.Tap("OpenStatsButton");
    c.Wait(0.8);
    EXPECT_EQ(c.Text("StatLine0"), "Days played: 2");
    EXPECT_EQ(c.Text("StatLine3"), "Jobs worked: 1");
    EXPECT_EQ(c.Text("StatLine7"), "From jobs: $250");
    EXPECT_EQ(c.Text("Achievement0Mark"), "✅");
    EXPECT_EQ(c.Text("Achievement1Mark"), "🔒");
    c.Tap("CloseStatsButton");
    EXPECT_EQ(c.Finish(), 0);
}

// The daily reward follows the player's own calendar: a return the next day pays the streak's next
// day, a missed day starts it again, a clock turned back pays nothing, and what was paid survives a
// crash.
TEST(DailyRewardProgram, TheStreakFollowsThePlayersCalendarDays) {
    constexpr std::int64_t kDay = 86400000;
    constexpr std::int64_t kJan1 = 1767225600000;  // 2026-01-01 00:00 UTC
    Player c;
    auto clock = [&](std::int64_t utcMs, int offset) {
        c.Ask({{"op", "clock"}, {"utcMs", utcMs}, {"utcOffsetMinutes", offset}});
        c.Frames(2);
    };
    auto shown = [&] { return c.Ask({{"op", "get"}, {"target", "DailyRewardCard"}})["visible"].get<bool>(); };
    auto collect = [&](int pays) {
        EXPECT_TRUE(shown());
        const int money = c.Static("Main.Money");
        c.Tap("DailyRewardButton");
        c.Tap("StreamButton");  // the card is gone: the room takes taps again
        c.Wait(0.6);
        c.Tap("BackFromGameChoiceButton");
        c.Wait(0.6);
        EXPECT_EQ(c.Static("Main.Money"), money + pays);
    };
    // 22:00 UTC on 1 January: still the first in London, already the second in Helsinki.
    clock(kJan1 + 22 * 3600000, 0);
    c.NewGame();
    c.Tap("SaveButton");
    EXPECT_FALSE(shown());  // the career's first day pays nothing: the streak starts tomorrow
    EXPECT_EQ(c.Static("DailyReward.Streak"), 0);

    clock(kJan1 + 22 * 3600000, 120);  // the same moment, read two hours east: a new day there
    collect(100);
    EXPECT_EQ(c.Static("DailyReward.Streak"), 1);
    clock(kJan1 + 23 * 3600000, 120);  // later the same local day
    EXPECT_FALSE(shown());

    clock(kJan1 + 2 * kDay, 120);  // the next local day
    collect(150);
    EXPECT_EQ(c.Static("DailyReward.Streak"), 2);

    // Killed after the reward: the day paid is kept with its money.
    c.Crash();
    json prefs = c.Prefs();
    EXPECT_EQ(Int(prefs, "DailyStreak"), 2);
    c.Continue();
    clock(kJan1 + 2 * kDay + 3600000, 120);
    EXPECT_FALSE(shown());

    // The clock turned back a day: nothing, now or when it comes forward to the day paid.
    clock(kJan1 + kDay, 120);
    EXPECT_FALSE(shown());
    clock(kJan1 + 2 * kDay + 7200000, 120);
    EXPECT_FALSE(shown());

    // A missed day: the streak starts again at its first day.
    clock(kJan1 + 4 * kDay, 120);
    collect(100);
    EXPECT_EQ(c.Static("DailyReward.Streak"), 1);
    const int earned = c.Static("CareerStats.EarnedRewards");
    EXPECT_EQ(earned, 350);
    EXPECT_EQ(c.Finish(), 0);
}

// The settings page: its switches are kept, and a new career goes through the menu's own question.
TEST(SettingsProgram, SwitchesAreKeptAndANewCareerAsksFirst) {
    Player c;
    c.NewGame();
    c.Tap("OpenSettingsButton");
    c.Wait(0.8);
    c.Tap("SettingsEffectsButton");
    c.Tap("SettingsVibrationButton");
    c.Tap("SettingsMusicButton");
    EXPECT_EQ(c.Text("SettingsEffectsState"), "Off");
    EXPECT_EQ(c.Static("MainMenuSettings.Sound"), 0);
    c.Tap("SettingsRussian");
    c.Frames(2);
    EXPECT_EQ(c.Text("SettingsHeading"), "Настройки");
    c.Tap("SettingsEnglish");
    c.Tap("CloseSettingsButton");
    c.Wait(0.6);
    c.Tap("SaveButton");  // a stored career, so the menu offers to continue it
    c.Crash();
    const json prefs = c.Prefs();
    EXPECT_EQ(Int(prefs, "SoundEffects"), 0);
    EXPECT_EQ(Int(prefs, "Vibration"), 0);
    c.Continue();
    EXPECT_EQ(c.Static("SoundEffects.Effects"), 0);

    c.Tap("OpenSettingsButton");
    c.Wait(0.8);
    c.Tap("SettingsNewCareerButton");
    c.Frames(3);
    EXPECT_EQ(c.Ask({{"op", "get"}, {"target", "StartNewGameMenu"}})["visible"], true);
    c.Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Second"}});
    c.Tap("StartGameButton");
    c.Frames(2);
    EXPECT_EQ(c.Ask({{"op", "get"}, {"target", "ReplaceSaveDialog"}})["visible"], true);  // asked first
    EXPECT_EQ(c.Finish(), 0);
}

}  // namespace
}  // namespace Engine::Testing
