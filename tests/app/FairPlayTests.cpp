// Fair play and sound saves, through the real program on a store file: what an action changes is
// kept whole across a crash or a trip to the menu, and nothing pays twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

// One player's career on one store file, over as many runs of the program as the test needs.
class Career {
public:
    Career() { Launch(); }

    void Launch() {
        _p = std::make_unique<Program>(SC_ASSETS_DIR,
                                       std::vector<std::string>{"--prefs", _temp.Path() + "/prefs"});
        Frames(2);
    }
    json Ask(const json& request) {
        json answer = _p->AskJson(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Frames(int n, double dt = 1.0 / 60) { Ask({{"op", "frames"}, {"count", n}, {"dt", dt}}); }
    void Wait(double seconds, double dt = 1.0 / 60) {
        Ask({{"op", "wait"}, {"seconds", seconds}, {"dt", dt}});
    }
    void Tap(const std::string& target) {
        const json a = Ask({{"op", "tap"}, {"target", target}});
        EXPECT_FALSE(a["hit"].is_null()) << target << " took no tap";
    }
    json Get(const std::string& target) { return Ask({{"op", "get"}, {"target", target}}); }
    std::string Text(const std::string& target) { return Get(target).value("text", ""); }
    bool Visible(const std::string& target) { return Get(target)["visible"]; }
    json Statics() { return Ask({{"op", "statics"}})["statics"]; }
    int Static(const std::string& name) { return Statics()[name].get<int>(); }
    json Prefs() { return Ask({{"op", "prefs"}})["prefs"]; }
    // A page opens a moment after its dock tile, and closes a moment after its close button.
    void Open(const std::string& tile) {
        Tap(tile);
        Wait(0.8);
    }
    void Close(const std::string& button) {
        Tap(button);
        Wait(0.6);
    }
    void NewGame(const std::string& name) {
        Tap("NewGameButton");
        Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", name}});
        Tap("StartGameButton");
        Frames(3);
    }
    void Continue() {
        Tap("ContinueButton");
        Frames(3);
    }
    // The program killed outright (a crash, or the system ending it), then started again: the
    // store is read as the last frame left it, before any frame of the new run.
    json CrashAndReadTheStore() {
        _p->Kill();
        _p = std::make_unique<Program>(SC_ASSETS_DIR,
                                       std::vector<std::string>{"--prefs", _temp.Path() + "/prefs"});
        json prefs = Prefs();
        Frames(2);
        return prefs;
    }
    void MenuAndContinue() {
        Tap("MainMenuButton");
        Frames(2);
        Continue();
    }
    void Stream() {
        Tap("StreamButton");
        Wait(0.6);
        Tap("StartStreamButton");
        Wait(15.2);
    }
    int Finish() { return _p->Finish(); }

private:
    TempDir _temp;
    std::unique_ptr<Program> _p;
};

int Int(const json& prefs, const char* key) {
    return prefs.contains(key) ? prefs[key]["int"].get<int>() : -1;
}

// Each road ends in a crash: the store then holds the thing and its price, or neither.
TEST(SavedWhole, EveryActionIsKeptWithItsPaymentThroughACrash) {
    Career c;
    c.NewGame("Ana");
    c.Tap("SaveButton");

    c.Tap("OpenPhoneButton");
    c.Wait(0.8);
    c.Tap("FeedbackButton");
    json s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "FeedbackCheck"), 1);
    EXPECT_EQ(Int(s, "Money"), 31000);
    c.Continue();
    EXPECT_EQ(c.Text("MoneyLabel"), "$31,000");

    c.Open("OpenCarsButton");
    c.Tap("BuyCar0");
    s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "Mitsubi"), 1);
    EXPECT_EQ(Int(s, "Money"), 28000);
    c.Continue();

    c.Open("OpenSkinsButton");
    c.Tap("BuySkin1Button");
    s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "CurrentSkin"), 1);
    EXPECT_EQ(Int(s, "Money"), 23000);
    c.Continue();

    c.Open("OpenJobsButton");
    c.Tap("Work1Button");
    s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "Rating"), 1);
    EXPECT_EQ(Int(s, "Money"), 23250);
    EXPECT_EQ(Int(s, "Food"), 85);
    EXPECT_EQ(Int(s, "Energy"), 30);
    c.Continue();
    EXPECT_EQ(c.Get("EnergySlider")["value"], 30.0);

    // The day's stream pays into the donation account; its withdrawal is kept with the money.
    c.Open("OpenPromotionButton");
    c.Tap("Promote1");  // thousands of followers: a stream's donations pass $100
    c.Close("ClosePromotionButton");
    c.Tap("NextDayButton");
    c.Wait(1.6);
    c.Tap("MorningOkButton");  // the morning's summary first
    c.Stream();
    c.Tap("CloseStreamButton");
    c.Wait(0.6);
    s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "Streams"), 1);
    EXPECT_EQ(Int(s, "Energy"), 30);  // the stream's cost is kept with its pay
    c.Continue();
    c.Open("OpenDonationsButton");
    const int balance = c.Static("MyDonationsCom.Balance");
    ASSERT_GE(balance, 100);
    const int money = c.Static("Main.Money");
    c.Tap("WithdrawButton");
    s = c.CrashAndReadTheStore();
    EXPECT_EQ(Int(s, "Balance"), 0);
    EXPECT_EQ(Int(s, "Money"), money + balance - static_cast<int>(static_cast<float>(balance) * 0.2f));
    EXPECT_EQ(c.Finish(), 0);
}

// Saved and then left for the menu: a business bought stays bought, and takings collected are not
// there to collect again.
TEST(SavedWhole, ABusinessBoughtAndItsTakingsCollectedSurviveTheMenu) {
    Career c;
    c.NewGame("Ana");
    c.Tap("OpenPhoneButton");
    c.Wait(0.8);
    c.Tap("FeedbackButton");
    c.Close("ClosePhoneButton");
    c.Open("OpenBusinessButton");
    c.Tap("BuyCupButton");
    c.Close("CloseBusinessButton");
    c.Tap("SaveButton");
    c.MenuAndContinue();
    EXPECT_EQ(c.Static("BusinessSettings.CupOwned"), 1);
    EXPECT_EQ(c.Static("Main.Money"), 21000);

    for (int day = 0; day < 5 && c.Static("BusinessSettings.BusinessBalance") == 0; ++day) {
        c.Tap("NextDayButton");
        c.Wait(1.6);
        c.Tap("MorningOkButton");  // the morning's summary first
    }
    const int takings = c.Static("BusinessSettings.BusinessBalance");
    ASSERT_GT(takings, 0);
    for (int round = 0; round < 3; ++round) {
        c.Open("OpenBusinessButton");
        c.Tap("CollectBusinessButton");
        c.Close("CloseBusinessButton");
        c.Tap("SaveButton");
        c.MenuAndContinue();
        EXPECT_EQ(c.Static("BusinessSettings.BusinessBalance"), 0) << round;
        EXPECT_EQ(c.Static("Main.Money"), 21000 + takings) << round;
    }
    EXPECT_EQ(c.Finish(), 0);
}

// A day continued goes on where it was left: the energy spent, the food eaten, the hour.
TEST(ContinueContinues, FoodEnergyAndTheClockComeBack) {
    Career c;
    c.NewGame("Ana");
    c.Open("OpenJobsButton");
    c.Tap("Work1Button");
    c.Close("CloseJobsButton");
    c.Wait(130);  // two game hours and some
    const std::string clock = c.Text("ClockLabel");
    ASSERT_EQ(clock.substr(0, 3), "10:");
    c.Tap("SaveButton");
    c.MenuAndContinue();
    EXPECT_EQ(c.Get("EnergySlider")["value"], 30.0);
    EXPECT_EQ(c.Get("FoodSlider")["value"], 85.0);
    EXPECT_EQ(c.Text("ClockLabel").substr(0, 3), "10:");
    // No fresh energy for a second stream of the day.
    c.Tap("StreamButton");
    c.Frames(1);
    EXPECT_EQ(c.Text("ActionLogText"), "I can't stream right now, I'm tired");
    EXPECT_EQ(c.Finish(), 0);
}

TEST(ContinueContinues, ANewGameOverASaveAsksFirstAndCancelKeepsIt) {
    Career c;
    c.NewGame("Ana");
    c.Tap("SaveButton");
    c.Tap("MainMenuButton");
    c.Frames(2);
    c.Tap("NewGameButton");
    c.Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Bo"}});
    c.Tap("StartGameButton");
    c.Frames(1);
    ASSERT_TRUE(c.Visible("ReplaceSaveDialog"));
    EXPECT_EQ(c.Text("ReplaceSaveText"), "Start a new career? Your saved one will be replaced.");
    EXPECT_EQ(c.Prefs()["ChanelName"]["string"], "Ana");  // nothing erased yet

    c.Tap("CancelNewGameButton");
    c.Frames(1);
    EXPECT_FALSE(c.Visible("ReplaceSaveDialog"));
    EXPECT_TRUE(c.Visible("StartGameButton"));
    EXPECT_EQ(c.Prefs()["ChanelName"]["string"], "Ana");
    EXPECT_EQ(Int(c.Prefs(), "SaveCheck"), 1);

    c.Tap("StartGameButton");
    c.Tap("ConfirmNewGameButton");
    c.Frames(3);
    EXPECT_EQ(c.Text("ChannelNameLabel"), "Bo");
    EXPECT_FALSE(c.Prefs().contains("ChanelName"));
    EXPECT_EQ(c.Finish(), 0);
}

TEST(ContinueContinues, AChannelNeedsAVisibleName) {
    Career c;
    c.Tap("NewGameButton");
    for (const char* blank : {"", "   ", " \t "}) {
        c.Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", blank}});
        c.Frames(1);
        EXPECT_EQ(c.Get("StartGameButton")["interactable"], false) << "'" << blank << "'";
    }
    c.Tap("StartGameButton");
    c.Frames(2);
    EXPECT_TRUE(c.Visible("NewGameButton") || c.Visible("StartGameButton"));  // still in the menu
    c.Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "  Zoë  "}});
    c.Frames(1);
    EXPECT_EQ(c.Get("StartGameButton")["interactable"], true);
    c.Tap("StartGameButton");
    c.Frames(3);
    EXPECT_EQ(c.Text("ChannelNameLabel"), "Zoë");
    EXPECT_EQ(c.Finish(), 0);
}

// ---------------------------------------------------------------------------------------------
// Streams.

TEST(OneCreditPerStream, TheCloseCreditsOnceAndTheResultShowsWhatIsCredited) {
    Career c;
    c.NewGame("Ana");
    // The stream control tapped twice, then a quick start: one menu, one video.
    c.Tap("StreamButton");
    c.Tap("StreamButton");
    for (int i = 0; i < 60 && !c.Visible("GameSelectionMenu"); ++i) c.Frames(1);
    c.Tap("StartStreamButton");
    c.Wait(1);
    EXPECT_FALSE(c.Visible("GameSelectionMenu"));
    int videos = 0;
    for (int i = 0; i < 6; ++i) videos += c.Visible("GameVideo" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(videos, 1);

    c.Wait(14.5);
    ASSERT_TRUE(c.Visible("EndGameDisplay"));
    const std::string followers = c.Text("FollowersPlusLabel"), income = c.Text("StreamIncomeLabel");
    const json rect = c.Get("CloseStreamButton")["rect"];
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2,
                 y = rect[1].get<double>() + rect[3].get<double>() / 2;
    for (int i = 0; i < 12; ++i) c.Ask({{"op", "tap"}, {"x", x}, {"y", y}});  // as fast as a finger goes
    c.Wait(0.6);
    const json s = c.Statics();
    EXPECT_EQ(s["MyDonationsCom.Streams"], 1);
    EXPECT_EQ("$" + std::string(s["Main.Money"].get<int>() - 1000 < 10 ? "0" : "") +
                  std::to_string(s["Main.Money"].get<int>() - 1000),
              income);
    EXPECT_EQ(std::string(s["Main.Followers"].get<int>() < 10 ? "0" : "") +
                  std::to_string(s["Main.Followers"].get<int>()),
              followers);
    EXPECT_EQ(s["Main.Energy"], 30.0);
    EXPECT_EQ(c.Finish(), 0);
}

TEST(OneCreditPerStream, NoResultWithoutAStream) {
    Career c;
    c.NewGame("Ana");
    c.Tap("StreamButton");
    c.Wait(16);  // on the game choice, no stream started
    EXPECT_TRUE(c.Visible("GameSelectionMenu"));
    EXPECT_FALSE(c.Visible("EndGameDisplay"));
    EXPECT_EQ(c.Static("Main.Money"), 1000);
    EXPECT_EQ(c.Finish(), 0);
}

// ---------------------------------------------------------------------------------------------
// The night, the language, the messages.

TEST(TheNight, ASleepWakesAtFullEnergyAtAnyFrameRate) {
    for (const double dt : {1.0 / 60, 1.0 / 144, 1.0 / 30, 1.0 / 300}) {
        Career c;
        c.NewGame("Ana");
        c.Open("OpenJobsButton");
        c.Tap("Work1Button");
        c.Close("CloseJobsButton");
        c.Tap("NextDayButton");
        c.Wait(1.6, dt);
        EXPECT_EQ(c.Statics()["Main.Energy"], 100.0) << dt;
        EXPECT_EQ(c.Finish(), 0);
    }
}

TEST(TheLanguage, ASpanishPlayerReadsTheGamesOwnTextsInSpanish) {
    Career c;
    c.Tap("LanguageSpanish");
    c.NewGame("Ana");
    c.Open("OpenJobsButton");
    c.Tap("Work1Button");
    c.Tap("Work1Button");
    c.Frames(1);
    EXPECT_EQ(c.Text("ActionLogText"), "Ahora no puedo trabajar, estoy cansado");
    EXPECT_EQ(c.Text("RatingLabel"), "Tu valoración: 1/100");
    c.Close("CloseJobsButton");
    c.Open("OpenBusinessButton");
    EXPECT_EQ(c.Text("CupStockLabel"), "Sin comprar");
    c.Close("CloseBusinessButton");
    c.Open("OpenDonationsButton");
    EXPECT_EQ(c.Text("DonationFollowersLabel"), "Seguidores: 00");
    EXPECT_EQ(c.Text("DonationStreamsLabel"), "Directos: 0");
    c.Close("CloseDonationsButton");
    c.Tap("NextDayButton");
    c.Wait(1.6);
    c.Tap("MorningOkButton");  // the morning's summary first
    c.Tap("StreamButton");
    c.Wait(0.6);
    c.Tap("StartStreamButton");
    c.Frames(2);
    EXPECT_EQ(c.Text("LiveTitleLabel"), "Ana en directo");
    const std::vector<std::string> english = {"first!!",
                                              "that jump was insane 😱",
                                              "play the boss level again pls",
                                              "hi from Brazil 👋",
                                              "lol the lag",
                                              "how are you this good",
                                              "just subscribed!",
                                              "what's your setup?",
                                              "one more round!",
                                              "chat is on fire today 🔥",
                                              "my cat is watching too 🐱",
                                              "don't forget to drink water",
                                              "W streamer",
                                              "can you say hi to me?"};
    for (int line = 0; line < 3; ++line) {
        const std::string comment = c.Text("ChatComment");
        EXPECT_FALSE(comment.empty());
        for (const std::string& e : english) EXPECT_NE(comment, e);
        c.Wait(5.1);
    }
    EXPECT_EQ(c.Finish(), 0);
}

TEST(TheMessages, ARefusalRightAfterAnotherShowsItsFullTime) {
    Career c;
    c.NewGame("Ana");
    c.Open("OpenJobsButton");
    c.Tap("Work1Button");
    c.Tap("Work1Button");  // refused: too tired
    c.Close("CloseJobsButton");
    c.Open("OpenSkinsButton");
    for (int i = 0; i < 300 && c.Visible("ActionLogPanel"); ++i) c.Frames(1);
    c.Tap("BuySkin2Button");  // refused: no money, just after the first message went
    c.Frames(2);
    EXPECT_TRUE(c.Visible("ActionLogPanel"));
    EXPECT_EQ(c.Text("ActionLogText"), "I don't have enough money to buy this");
    c.Wait(2.8);
    EXPECT_TRUE(c.Visible("ActionLogPanel"));
    c.Wait(0.3);
    EXPECT_FALSE(c.Visible("ActionLogPanel"));
    EXPECT_EQ(c.Finish(), 0);
}

}  // namespace
}  // namespace Engine::Testing
