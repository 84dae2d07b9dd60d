// A whole stream played through the real program and its own scenes, as a player's taps make it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/Program.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

// Keeps the digits and drops the rest: "$1,000" gives 1000. A sign is lost and "12.5" would give
// 125, so it suits whole, non-negative figures. A text without digits makes std::stoi throw, which
// fails the test.
int Number(const std::string& shown) {
    std::string digits;
    for (char c : shown)
        if (c >= '0' && c <= '9') digits += c;
    return std::stoi(digits);
}

TEST(StreamProgram, ANewChannelStreamsOnceADay) {
    Program p({"--assets", SC_ASSETS_DIR});
    auto text = [&](const char* target) { return p.AskJson({{"op", "get"}, {"target", target}})["text"]; };
    auto visible = [&](const char* target) {
        return p.AskJson({{"op", "get"}, {"target", target}})["visible"];
    };
    // Checks the reply at once, so a tap that fails is reported with its target instead of
    // surfacing as a puzzling mismatch later.
    auto tap = [&](const char* target) {
        const json a = p.AskJson({{"op", "tap"}, {"target", target}});
        EXPECT_EQ(a["ok"], true) << target << ": " << a.dump();
    };
    auto wait = [&](double s) { p.AskJson({{"op", "wait"}, {"seconds", s}}); };

    p.Ask(R"({"op":"frames","count":2})");
    tap("NewGameButton");
    EXPECT_EQ(p.Ask(R"({"op":"type","target":"ChannelNameInput","text":"Alpha"})")["text"], "Alpha");
    tap("StartGameButton");
    p.Ask(R"({"op":"frames","count":3})");
    // The starting money, on which the sums at the end of the test are built.
    EXPECT_EQ(text("MoneyLabel"), "$1,000");

    // The stream menu opens a moment later on the game choice.
    tap("StreamButton");
    EXPECT_EQ(visible("GameSelectionMenu"), false);
    wait(0.6);
    EXPECT_EQ(visible("GameSelectionMenu"), true);
    EXPECT_EQ(visible("GameLogo0"), true);
    // The choice goes 0, 1, 2 and back to 1, so both buttons are exercised and the video shown
    // later must be number 1.
    tap("NextGameButton");
    tap("NextGameButton");
    tap("PreviousGameButton");
    EXPECT_EQ(visible("GameLogo1"), true);
    EXPECT_EQ(visible("GameLogo0"), false);
    tap("StartStreamButton");
    p.Ask(R"({"op":"frames","count":1})");
    EXPECT_EQ(visible("GameVideo1"), true);
    EXPECT_EQ(visible("GameVideo0"), false);
    EXPECT_EQ(text("PhoneChannelLabel"), "Alpha");
    EXPECT_EQ(text("LiveTitleLabel"), "Alpha live now");

    // The audience jumps from frame to frame within what a new channel draws.
    std::set<int> audience;
    for (int i = 0; i < 10; ++i) {
        p.Ask(R"({"op":"frames","count":1})");
        const int v = Number(text("ViewsLabel"));
        EXPECT_GE(v, 19);
        EXPECT_LE(v, 48);
        audience.insert(v);
    }
    // The set drops repeats, so at least four different figures are needed among the ten frames.
    EXPECT_GT(audience.size(), 3u);
    // Name and comment are compared as one string, so a change in either counts as a new line.
    const std::string line =
        text("ChatNickname").get<std::string>() + ": " + text("ChatComment").get<std::string>();
    wait(5.2);
    EXPECT_NE(text("ChatNickname").get<std::string>() + ": " + text("ChatComment").get<std::string>(), line);

    // The result after 15 seconds.
    wait(8.5);
    // The waits since the start add up to 13.7 s here and to 14.9 s after the next one; the single
    // frames stepped above make up the rest of the 15. Changing the number of frames or a wait
    // shifts this margin.
    EXPECT_EQ(visible("EndGameDisplay"), false);
    wait(1.2);
    EXPECT_EQ(visible("EndGameDisplay"), true);
    EXPECT_EQ(visible("EndGamePhone"), true);
    // Both figures are read while the result is still on show, to be compared below with what was
    // credited.
    const int shownFollowers = Number(text("FollowersPlusLabel"));
    const std::string income = text("StreamIncomeLabel");
    ASSERT_EQ(income.substr(0, 1), "$");
    const int shownIncome = Number(income);

    tap("CloseStreamButton");
    wait(0.6);
    EXPECT_EQ(visible("StreamMenu"), false);
    const json statics = p.Ask(R"({"op":"statics"})")["statics"];
    EXPECT_EQ(statics["Main.Energy"], 30.0);
    // Shown rounded, credited truncated: at most one less than the figure shown.
    const int followers = statics["Main.Followers"];
    EXPECT_TRUE(followers == shownFollowers || followers == shownFollowers - 1) << followers;
    EXPECT_GE(followers, 5);
    const int money = statics["Main.Money"];
    // With $7 shown the money may be 1007, or 1006 where the credited amount was truncated.
    EXPECT_TRUE(money == 1000 + shownIncome || money == 999 + shownIncome) << money;
    EXPECT_EQ(statics["MyDonationsCom.Streams"], 1);
    const int balance = statics["MyDonationsCom.Balance"];
    EXPECT_GE(balance, 3);
    EXPECT_LE(balance, 9);
    // Nothing has been withdrawn yet, so the balance equals all that was earned.
    EXPECT_EQ(statics["MyDonationsCom.MoneyEarned"], balance);
    const json prefs = p.Ask(R"({"op":"prefs"})")["prefs"];
    EXPECT_EQ(prefs["Streams"]["int"], 1);
    EXPECT_EQ(prefs["Balance"]["int"], balance);
    // The label pads to two digits: 7 followers read "07".
    EXPECT_EQ(text("FollowersLabel"), (followers < 10 ? "0" : "") + std::to_string(followers));
    // The fixed prefix fits money from 1000 to 1009: 1006 reads "$1,006".
    EXPECT_EQ(text("MoneyLabel"), "$1,00" + std::to_string(money - 1000));

    // The donation page counts the stream.
    tap("OpenDonationsButton");
    wait(0.8);
    EXPECT_EQ(text("DonationStreamsLabel"), "Streams: 1");
    EXPECT_EQ(text("DonationBalanceLabel"), "$0" + std::to_string(balance));
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"WithdrawButton"})")["interactable"], false);
    tap("CloseDonationsButton");
    wait(0.6);

    // Too tired for a second stream today.
    tap("StreamButton");
    EXPECT_EQ(visible("ActionLogPanel"), true);
    EXPECT_EQ(text("ActionLogText"), "I can't stream right now, I'm tired");
    // The same delay after which the menu opened the first time, so a menu still hidden here was
    // refused and not merely late.
    wait(0.6);
    EXPECT_EQ(visible("StreamMenu"), false);
    EXPECT_EQ(p.Finish(), 0);
}

// Replies and thanks fill the hype, and the hype pays on top of the stream's own figures; a stream
// nobody touches is paid exactly those figures and says so.
TEST(StreamProgram, HypePaysOnTopOfTheStreamsOwnFigures) {
    struct Case {
        const char* name;
        bool play;
        int hype;
    };
    // Each case starts its own program with the same seed, so the runs differ only in the player's
    // taps. The played case earns 25 for the chat line, which leaves 20 for the donation alert.
    for (const Case c : {Case{"untouched", false, 0}, Case{"played", true, 45}}) {
        SCOPED_TRACE(c.name);
        Program p({"--assets", SC_ASSETS_DIR, "--seed", "3"});
        auto get = [&](const char* target) { return p.AskJson({{"op", "get"}, {"target", target}}); };
        auto tap = [&](const char* target) { return p.AskJson({{"op", "tap"}, {"target", target}}); };
        auto wait = [&](double s) { p.AskJson({{"op", "wait"}, {"seconds", s}}); };
        p.Ask(R"({"op":"frames","count":2})");
        tap("NewGameButton");
        p.Ask(R"({"op":"type","target":"ChannelNameInput","text":"Alpha"})");
        tap("StartGameButton");
        p.Ask(R"({"op":"frames","count":3})");
        tap("StreamButton");
        wait(0.6);
        tap("StartStreamButton");
        wait(1.0);
        EXPECT_EQ(get("DonationAlert")["visible"], false);
        if (c.play) {
            // The reply names the object that took the tap, which shows that nothing lies over the
            // chat line.
            EXPECT_EQ(tap("ChatLine0")["hit"],
                      "/Canvas/StreamPage/StreamMenu/Phone/PhoneScreen/Chat/ChatLine0");
            tap("ChatLine0");  // a line answered once counts once
            EXPECT_EQ(get("HypeMeter")["value"], 25.0);
            EXPECT_NE(get("ChatHeading")["text"].get<std::string>().find(": "), std::string::npos);
            wait(2.3);  // the first alert comes 3 s in
            EXPECT_EQ(get("DonationAlert")["visible"], true);
            tap("DonationAlert");
            EXPECT_EQ(get("DonationAlert")["visible"], false);
        }
        // Passes the 15 s mark in both cases: 15.5 s of waits when untouched, 17.8 s when played.
        wait(14.5);
        // An ASSERT, because the labels read next mean nothing before the result is up.
        ASSERT_EQ(get("EndGameDisplay")["visible"], true);
        EXPECT_EQ(p.Ask(R"({"op":"statics"})")["statics"]["StreamHype.Hype"], c.hype);
        const int shownFollowers = Number(get("FollowersPlusLabel")["text"]);
        const int shownIncome = Number(get("StreamIncomeLabel")["text"]);
        // Integer division drops the fraction, as the credited bonus must: 20 followers at 45 hype
        // give 900 / 200 = 4.
        const int bonusFollowers = shownFollowers * c.hype / 200;  // half the followers at full hype
        const int bonusMoney = shownIncome * c.hype / 200;
        const std::string bonusLine = get("HypeBonusLabel")["text"];
        if (c.play)
            EXPECT_EQ(bonusLine, "🔥 Hype 45%: +" + std::to_string(bonusFollowers) + " followers, +$0" +
                                     std::to_string(bonusMoney));
        else
            EXPECT_EQ(bonusLine, "Reply to the chat for a hype bonus");
        EXPECT_FALSE(get("ResultHeading")["text"].get<std::string>().empty());
        tap("CloseStreamButton");
        tap("CloseStreamButton");  // a second tap pays nothing more
        wait(0.6);
        const json statics = p.Ask(R"({"op":"statics"})")["statics"];
        // An exact match, unlike the first test, which allows one less for truncation; another
        // seed can bring that difference back.
        EXPECT_EQ(statics["Main.Followers"], shownFollowers + bonusFollowers);
        EXPECT_EQ(statics["Main.Money"], 1000 + shownIncome + bonusMoney);
        // The stored followers must include the bonus too, not only the live value.
        const json prefs = p.Ask(R"({"op":"prefs"})")["prefs"];
        EXPECT_EQ(prefs["Followers"]["int"], shownFollowers + bonusFollowers);
        EXPECT_EQ(p.Finish(), 0);
    }
}

}  // namespace
}  // namespace Engine::Testing
