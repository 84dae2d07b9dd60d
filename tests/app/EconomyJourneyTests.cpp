// A new career through the automation protocol, in the real program with the game's own assets.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/Program.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

// Drives one run of the real program through a whole career, sending JSON requests and reading
// back labels, statics and prefs. Helpers all go through Ask, which expects each answer to be ok
// but lets the test carry on after a failure. The test is one chain: every step spends or earns
// from the state the previous one left, so reordering steps changes the expected sums.
class Journey {
public:
    Journey() : _p(SC_ASSETS_DIR, {}) {}
    json Ask(const json& request) {
        json answer = _p.AskJson(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    // Only ok is checked here, not what the tap hit, so a tap that lands on nothing shows up in
    // later expectations.
    void Tap(const std::string& target) { Ask({{"op", "tap"}, {"target", target}}); }
    void Wait(double seconds) { Ask({{"op", "wait"}, {"seconds", seconds}}); }
    // The answer must hold a string under "text"; converting a missing one throws instead of
    // giving an empty string.
    std::string Text(const std::string& target) { return Ask({{"op", "get"}, {"target", target}})["text"]; }
    json Statics() { return Ask({{"op", "statics"}})["statics"]; }
    // A page opens a moment after its dock tile is tapped, and closes a moment after its close button.
    void Open(const std::string& tile) {
        Tap(tile);
        Wait(0.8);
    }
    void Close(const std::string& button) {
        Tap(button);
        Wait(0.6);
    }
    int Finish() { return _p.Finish(); }

private:
    Program _p;
};

TEST(EconomyJourney, ANewStreamerWorksBuysACarAndPromotionAndLivesOffABusiness) {
    Journey j;
    j.Ask({{"op", "frames"}, {"count", 2}});
    j.Tap("NewGameButton");
    j.Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "Zoë"}});
    j.Tap("StartGameButton");
    j.Ask({{"op", "frames"}, {"count", 3}});
    EXPECT_EQ(j.Text("MoneyLabel"), "$1,000");

    j.Open("OpenJobsButton");
    j.Tap("Work1Button");
    j.Tap("Work1Button");  // too tired for a second shift
    j.Ask({{"op", "frames"}, {"count", 1}});
    EXPECT_EQ(j.Text("ActionLogText"), "I can't work right now, I'm tired");
    // The refused shift adds neither rating nor pay: one shift gives 1 point and 1000 + 250 =
    // 1250.
    EXPECT_EQ(j.Text("RatingLabel"), "Your rating: 1/100");
    EXPECT_EQ(j.Text("MoneyLabel"), "$1,250");
    j.Close("CloseJobsButton");

    // The phone's feedback reward pays for the shopping.
    j.Tap("OpenPhoneButton");
    j.Wait(0.8);
    j.Tap("FeedbackButton");
    j.Ask({{"op", "frames"}, {"count", 1}});
    EXPECT_EQ(j.Ask({{"op", "get"}, {"target", "FeedbackButton"}})["activeSelf"], false);
    j.Close("ClosePhoneButton");
    EXPECT_EQ(j.Text("MoneyLabel"), "$31,250");

    j.Open("OpenCarsButton");
    j.Tap("BuyCar0");
    j.Ask({{"op", "frames"}, {"count", 1}});
    EXPECT_EQ(j.Ask({{"op", "get"}, {"target", "BuyCar0"}})["activeSelf"], false);
    j.Close("CloseCarsButton");

    j.Open("OpenPromotionButton");
    j.Tap("Promote0");
    j.Close("ClosePromotionButton");
    json s = j.Statics();
    // The gain is checked as a range, since the test does not rely on an exact number of
    // followers.
    EXPECT_GE(s["Main.Followers"].get<int>(), 200);
    EXPECT_LE(s["Main.Followers"].get<int>(), 999);
    // Read after the car and the promotion, so the later sums need neither price.
    const int afterShopping = s["Main.Money"];

    j.Open("OpenBusinessButton");
    EXPECT_EQ(j.Text("CupStockLabel"), "Out of stock");
    j.Tap("BuyCupButton");
    j.Ask({{"op", "frames"}, {"count", 1}});
    EXPECT_EQ(j.Text("CupStockLabel"), "In Stock");
    EXPECT_EQ(j.Text("BusinessChannelLabel"), "Zoë");
    j.Close("CloseBusinessButton");
    EXPECT_EQ(j.Statics()["Main.Money"], afterShopping - 10000);

    // Days go by: the cup business earns while the streamer works.
    int balance = 0;
    // The night comes before the shift because it restores the energy that work needs.
    for (int day = 0; day < 3; ++day) {
        j.Tap("NextDayButton");
        j.Wait(1.6);
        j.Tap("MorningOkButton");  // the morning's summary first
        j.Open("OpenJobsButton");
        j.Tap("Work1Button");
        j.Close("CloseJobsButton");
        balance = j.Statics()["BusinessSettings.BusinessBalance"];
    }
    const json prefs = j.Ask({{"op", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["CupOwned"]["int"], 1);
    EXPECT_EQ(prefs["Mitsubi"]["int"], 1);
    // One shift on the first day and one on each of the three that follow: 1 + 3 = 4.
    EXPECT_EQ(prefs["Rating"]["int"], 4);
    EXPECT_EQ(prefs["BusinessBalance"]["int"], balance);
    EXPECT_GT(balance, 0);
    // Three nights at no more than 699 each give at most 2097.
    EXPECT_LE(balance, 3 * 699);

    j.Open("OpenBusinessButton");
    const int before = j.Statics()["Main.Money"];
    j.Tap("CollectBusinessButton");
    j.Ask({{"op", "frames"}, {"count", 1}});
    EXPECT_EQ(j.Text("BusinessBalanceLabel"), "$00");
    EXPECT_EQ(j.Statics()["Main.Money"], before + balance);
    // Only the three shifts reached the player's money, 3 * 250 = 750; the takings stayed in the
    // business balance until collected.
    EXPECT_EQ(before, afterShopping - 10000 + 3 * 250);
    EXPECT_EQ(j.Finish(), 0);
}

}  // namespace
}  // namespace Engine::Testing
