// The game played by finger through the automation protocol: gestures, the UI helpers in the
// scenes, an answer to every tap, and the days with their morning card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

class Feel : public ::testing::Test {
protected:
    // The game's own assets on a store file that outlives one run of the program.
    void Start() {
        _p = std::make_unique<Program>(
            std::vector<std::string>{"--assets", SC_ASSETS_DIR, "--prefs", _temp.Path() + "/prefs.sqlite3"});
        Frames(2);
    }
    void NewGame() {
        Start();
        Tap("NewGameButton");
        Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Alpha"}});
        Tap("StartGameButton");
        Frames(3);
    }
    json Ask(const json& request) {
        json answer = _p->AskJson(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    json Tap(const std::string& target) { return Ask({{"op", "tap"}, {"target", target}}); }
    json TapAt(double x, double y) { return Ask({{"op", "tap"}, {"x", x}, {"y", y}}); }
    void Frames(int n) { Ask({{"op", "frames"}, {"count", n}}); }
    void Wait(double seconds) { Ask({{"op", "wait"}, {"seconds", seconds}}); }
    json Get(const std::string& target) { return Ask({{"op", "get"}, {"target", target}}); }
    bool Visible(const std::string& target) { return Get(target)["visible"]; }
    std::string Text(const std::string& target) { return Get(target).value("text", ""); }
    json Statics() { return Ask({{"op", "statics"}})["statics"]; }
    void Open(const std::string& tile) {  // a page opens a moment after its tile is tapped
        Tap(tile);
        Wait(0.8);
    }
    void Close(const std::string& button) {
        Tap(button);
        Wait(0.6);
    }
    void Fingers(const json& touches) { Ask({{"op", "touches"}, {"touches", touches}}); }
    // One finger from one point to another over some frames, then lifted.
    void Swipe(double x0, double y0, double x1, double y1) {
        const int steps = 8;
        for (int i = 0; i <= steps; ++i) {
            Fingers({{{"id", 0}, {"x", x0 + (x1 - x0) * i / steps}, {"y", y0 + (y1 - y0) * i / steps}}});
            Frames(1);
        }
        Fingers(json::array());
        Frames(2);
    }
    static double CentreX(const json& g) {
        return g["rect"][0].get<double>() + g["rect"][2].get<double>() / 2;
    }
    static double CentreY(const json& g) {
        return g["rect"][1].get<double>() + g["rect"][3].get<double>() / 2;
    }
    static bool Overlap(const json& a, const json& b) {
        const json &r = a["rect"], &s = b["rect"];
        return r[0].get<double>() < s[0].get<double>() + s[2].get<double>() &&
               s[0].get<double>() < r[0].get<double>() + r[2].get<double>() &&
               r[1].get<double>() < s[1].get<double>() + s[3].get<double>() &&
               s[1].get<double>() < r[1].get<double>() + r[3].get<double>();
    }
    void OpenGameChoice() {
        Tap("StreamButton");
        Wait(0.7);
        ASSERT_TRUE(Visible("GameSelectionMenu"));
    }

    TempDir _temp;
    std::unique_ptr<Program> _p;
};

TEST_F(Feel, SwipesChangeTheGameAndTheWayBackChargesNothing) {
    NewGame();
    OpenGameChoice();
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int step;  // games moved on
    };
    const Case cases[] = {
        {"pulled left: the next game", 850, 1100, 250, 1100, +1},
        {"pulled right: the previous game", 250, 1100, 850, 1100, -1},
        {"too short to be a swipe", 540, 1100, 480, 1100, 0},
        {"mostly up: no swipe", 540, 800, 640, 1400, 0},
        {"from the last game round to the first", 250, 1100, 850, 1100, -1},
    };
    int game = Statics()["GameSelection.SelectedGame"];
    for (const Case& c : cases) {
        Swipe(c.x0, c.y0, c.x1, c.y1);
        game = (game + c.step + 6) % 6;
        EXPECT_EQ(Statics()["GameSelection.SelectedGame"], game) << c.what;
    }
    Tap("NextGameButton");  // the arrows stay
    EXPECT_EQ(Statics()["GameSelection.SelectedGame"], (game + 1) % 6);
    // A keyboard hint that only the desktop window needs, kept here where the desktop runs.
    EXPECT_TRUE(Visible("DesktopKeysHint"));

    // The back control and Escape both leave before anything is charged.
    const json before = Statics();
    Tap("BackFromGameChoiceButton");
    Wait(1);
    EXPECT_FALSE(Visible("StreamMenu"));
    OpenGameChoice();
    Ask({{"op", "key"}, {"key", "Escape"}});
    Wait(1);
    EXPECT_FALSE(Visible("StreamMenu"));
    const json after = Statics();
    for (const char* s : {"Main.Money", "Main.Energy", "Main.Followers", "MyDonationsCom.Streams"})
        EXPECT_EQ(after[s], before[s]) << s;
}

TEST_F(Feel, ALongTapOnACarShowsWhatItIsAndTheNextTapPutsItAway) {
    NewGame();
    Open("OpenCarsButton");
    const json art = Get("Car0Art");
    // A short tap is not a long one.
    TapAt(CentreX(Get("Car1Art")), CentreY(Get("Car1Art")));
    Frames(2);
    EXPECT_FALSE(Visible("CarDescriptionCard"));

    Fingers({{{"id", 0}, {"x", CentreX(art)}, {"y", CentreY(art)}}});
    Wait(0.9);
    EXPECT_TRUE(Visible("CarDescriptionCard"));
    Fingers(json::array());
    Frames(2);
    EXPECT_TRUE(Visible("CarDescriptionCard"));  // it stays to be read
    EXPECT_EQ(Text("CarDescriptionTitle"), "Pebblo");
    EXPECT_EQ(Text("CarDescriptionText").rfind("A small, thrifty hatchback", 0), 0u)
        << Text("CarDescriptionText");

    const json money = Statics()["Main.Money"];
    TapAt(CentreX(Get("CarDescriptionCard")), CentreY(Get("CarDescriptionCard")));
    Frames(2);
    EXPECT_FALSE(Visible("CarDescriptionCard"));
    EXPECT_EQ(Statics()["Main.Money"], money);  // the tap that put it away bought nothing
}

TEST_F(Feel, ATapOnTheRoomMakesTheStreamerWaveButNotThroughAPanel) {
    NewGame();
    const double x = 420, y = 1280;  // the room's wall under the goal bar, away from every control
    EXPECT_TRUE(TapAt(x, y)["hit"].is_null());
    Frames(1);
    EXPECT_TRUE(Visible("StreamerWave"));
    Wait(1.5);
    EXPECT_FALSE(Visible("StreamerWave"));

    TapAt(CentreX(Get("FirstDayHint")), CentreY(Get("FirstDayHint")));  // a panel over the room
    Frames(1);
    EXPECT_FALSE(Visible("StreamerWave"));
    Open("OpenCarsButton");
    EXPECT_FALSE(TapAt(x, y)["hit"].is_null());  // the page takes it
    Frames(1);
    EXPECT_FALSE(Visible("StreamerWave"));
}

TEST_F(Feel, TheStreamControlPulsesWhileAStreamIsPossibleAndTheRecordSpins) {
    NewGame();
    auto width = [&] { return Get("StreamButton")["rect"][2].get<double>(); };
    const double w0 = width();
    const double a0 = Get("RoomRecord").value("angle", 0.0);
    Wait(0.3);
    EXPECT_NE(width(), w0);
    EXPECT_NE(Get("RoomRecord").value("angle", 0.0), a0);

    // One stream leaves too little energy for a second: the control stands still at its size.
    OpenGameChoice();
    Tap("StartStreamButton");
    Wait(16);
    Tap("CloseStreamButton");
    Wait(1);
    ASSERT_LT(Statics()["Main.Energy"].get<double>(), 60);
    const double still = width();
    Wait(0.3);
    EXPECT_EQ(width(), still);
    EXPECT_EQ(still, Get("StreamControl")["rect"][2].get<double>());
}

TEST_F(Feel, EveryTapHasAVisibleAnswer) {
    NewGame();
    // A finger held on a control shows it pressed.
    const json save = Get("SaveButton");
    Fingers({{{"id", 0}, {"x", CentreX(save)}, {"y", CentreY(save)}}});
    Frames(1);
    EXPECT_EQ(Get("SaveButton")["pressed"], true);
    Fingers(json::array());
    Frames(1);
    EXPECT_EQ(Get("SaveButton")["pressed"], false);
    Frames(1);  // once the save has reached the store
    EXPECT_EQ(Text("FeedbackNoteText"), "Saved ✓");

    Open("OpenJobsButton");
    Tap("Work1Button");
    Frames(1);
    EXPECT_EQ(Text("MoneyFloaterText"), "+$250");
    EXPECT_EQ(Text("RatingFloaterText"), "+1 rating");
    Wait(1.5);
    EXPECT_FALSE(Visible("MoneyFloater"));

    // A locked job says what it needs.
    for (auto [button, text] : {std::pair{"Work2Button", "Locked: needs a job rating of 35"},
                                std::pair{"Work3Button", "Locked: needs a job rating of 99"}}) {
        Tap(button);
        EXPECT_EQ(Text("FeedbackNoteText"), text) << button;
    }
    // A refusal never covers the page's title or its close control, upright or sideways.
    for (auto [orientation, w, h] :
         {std::tuple{"Portrait", 1080, 1920}, std::tuple{"LandscapeLeft", 1920, 1080}}) {
        Ask({{"op", "device"}, {"orientation", orientation}});
        Ask({{"op", "screen"}, {"width", w}, {"height", h}});
        Wait(1);
        Tap("Work1Button");  // too tired now
        Frames(1);
        ASSERT_TRUE(Visible("ActionLogPanel")) << orientation;
        EXPECT_FALSE(Overlap(Get("ActionLogPanel"), Get("CloseJobsButton"))) << orientation;
        EXPECT_FALSE(Overlap(Get("ActionLogPanel"), Get("JobsHeading"))) << orientation;
    }
    Ask({{"op", "device"}, {"orientation", "Portrait"}});
    Ask({{"op", "screen"}, {"width", 1080}, {"height", 1920}});
    Wait(1);
    Close("CloseJobsButton");

    Open("OpenFoodButton");
    Tap("BuyFood0");
    Frames(1);
    EXPECT_EQ(Text("FeedbackNoteText"), "Bought");
    Close("CloseFoodButton");

    Open("OpenBusinessButton");
    Tap("CollectBusinessButton");  // no business yet, so no takings
    EXPECT_EQ(Text("FeedbackNoteText"), "Nothing to collect yet");
}

TEST_F(Feel, MarksShowTheMusicTheLanguageAndTheOutfitInForce) {
    Start();
    auto shown = [&](std::initializer_list<const char*> marks) {
        std::string s;
        for (const char* m : marks) s += Visible(m) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown({"SoundOnMark", "SoundOffMark"}), "10");
    Tap("SoundOffButton");
    EXPECT_EQ(shown({"SoundOnMark", "SoundOffMark"}), "01");
    const auto languages = {"LanguageEnglishMark", "LanguageSpanishMark", "LanguageRussianMark"};
    EXPECT_EQ(shown(languages), "100");
    Tap("LanguageRussian");
    Frames(1);
    EXPECT_EQ(shown(languages), "001");
    Tap("LanguageEnglish");

    Tap("NewGameButton");
    Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Alpha"}});  // no name, no channel
    Tap("StartGameButton");
    Frames(3);
    Tap("OpenPhoneButton");  // the feedback reward pays for the suit
    Wait(0.8);
    Tap("FeedbackButton");
    Close("ClosePhoneButton");
    Open("OpenSkinsButton");
    EXPECT_EQ(shown({"Skin1Worn", "Skin2Worn"}), "00");
    Tap("BuySkin1Button");
    Frames(1);
    EXPECT_EQ(shown({"Skin1Worn", "Skin2Worn"}), "10");
    EXPECT_EQ(Text("Skin1WornCaption"), "✓ Worn");
}

TEST_F(Feel, EachDayHasANumberAMorningSummaryAndANextGoal) {
    NewGame();
    EXPECT_EQ(Text("DayLabel"), "Day 1");
    EXPECT_TRUE(Visible("FirstDayHint"));  // it points at the stream control
    OpenGameChoice();
    EXPECT_FALSE(Visible("FirstDayHint"));  // the stream control was found
    Tap("StartStreamButton");
    Wait(16);
    const json before = Statics();
    Tap("CloseStreamButton");
    Wait(1);
    const json after = Statics();
    const int earned = after["Main.Money"].get<int>() - before["Main.Money"].get<int>();
    const int won = after["Main.Followers"].get<int>() - before["Main.Followers"].get<int>();
    ASSERT_GT(earned, 0);

    Tap("NextDayButton");
    Wait(2);
    ASSERT_TRUE(Visible("MorningCard"));
    EXPECT_EQ(Text("MorningTitle"), "Good morning! Day 2");
    char stream[96];  // the game's figures: at least two digits
    std::snprintf(stream, sizeof stream, "Streams yesterday: $%02d, +%02d followers", earned, won);
    EXPECT_EQ(Text("MorningStream"), stream);
    EXPECT_EQ(Text("MorningBusiness"), "Business takings waiting: $00");
    EXPECT_EQ(Text("MorningFood"), "Food used: 10");  // the night's meal
    // The ladder's first rung, reached by that stream, waits on the goal bar.
    EXPECT_EQ(Text("MorningGoal"), "Goal reached: Go live for the first time! Tap the goal bar for $100");
    Tap("MorningOkButton");
    EXPECT_FALSE(Visible("MorningCard"));
    EXPECT_EQ(Text("DayLabel"), "Day 2");
    EXPECT_EQ(Ask({{"op", "prefs"}})["prefs"]["Day"], json({{"int", 2}}));

    // Spanish and Russian say it their own way.
    Tap("MainMenuButton");
    Frames(2);
    Tap("LanguageSpanish");
    EXPECT_EQ(_p->Finish(), 0);

    // The next run of the program: the day goes on, and the first day's hint is not shown again.
    Start();
    Tap("ContinueButton");
    Frames(3);
    EXPECT_EQ(Text("DayLabel"), "Día 2");
    EXPECT_FALSE(Visible("FirstDayHint"));
}

TEST_F(Feel, AGameSavedBeforeTheDaysWereCountedStartsAtDayOne) {
    NewGame();
    Tap("FirstDayHint");  // put away by a tap
    Frames(1);
    EXPECT_FALSE(Visible("FirstDayHint"));
    Tap("SaveButton");  // a save with no day change keeps no day, as the older games did
    EXPECT_FALSE(Ask({{"op", "prefs"}})["prefs"].contains("Day"));
    EXPECT_EQ(_p->Finish(), 0);
    Start();
    Tap("ContinueButton");
    Frames(3);
    EXPECT_EQ(Text("DayLabel"), "Day 1");
    EXPECT_FALSE(Visible("FirstDayHint"));  // seen once is enough
}

}  // namespace
}  // namespace Engine::Testing
