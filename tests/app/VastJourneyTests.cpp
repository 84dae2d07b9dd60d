// A VAST ad server behind the real program: the `ads` op hands the rewarded format to it, the
// donations page's rewarded ad comes from it, plays its whole creative before it pays, and the
// server hears every tracker once, in order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestAdServer.h"

using Engine::Testing::Program;
using Engine::Testing::TempDir;
using nlohmann::json;

namespace {

// Sends the running program the JSON requests of one player's session, from consent and ad
// settings to taps and waits, and reads money and ad state back from the replies. Requests
// expected to work go through Ok, which records a failure with both request and reply but still
// returns the reply; the refused settings call AskJson directly. The test moves through the ad
// with wait requests, so the checks before and after the reward hang on how many seconds it has
// asked for.
json Ok(Program& p, const json& request) {
    json a = p.AskJson(request);
    EXPECT_TRUE(a["ok"].get<bool>()) << request.dump() << ": " << a.dump();
    return a;
}
void Wait(Program& p, double seconds) { Ok(p, {{"op", "wait"}, {"seconds", seconds}}); }
// Polls done before each wait and once more after the last, so a condition met in the final step
// still counts. The limit adds up requested seconds, not measured ones: the defaults allow about a
// hundred waits of 0.1.
bool Until(Program& p, const std::function<bool()>& done, double limit = 10, double step = 0.1) {
    for (double t = 0; t < limit; t += step) {
        if (done()) return true;
        Wait(p, step);
    }
    return done();
}
int Money(Program& p) { return Ok(p, {{"op", "statics"}})["statics"]["Main.Money"]; }
bool Interactable(Program& p, const std::string& target) {
    return Ok(p, {{"op", "get"}, {"target", target}})["interactable"];
}

}  // namespace

TEST(VastJourney, ARewardedAdFromAVastServerPlaysToTheEndPaysAndIsTrackedInOrder) {
    TestAdServer server(std::string(SC_TEST_DATA_DIR) + "/vast");
    TempDir temp;
    Program p({"--assets", SC_ASSETS_DIR, "--prefs", temp.Path() + "/prefs.sqlite3"});
    Ok(p, {{"op", "consent"}, {"region", "other"}});
    json set = Ok(p, {{"op", "ads"},
                      {"format", "rewarded"},
                      {"network", "vast"},
                      {"tag", server.Url("/vast/inline-2.0.xml?cb=[CACHEBUSTING]")}});
    EXPECT_EQ(set["formats"]["rewarded"]["network"], "vast");
    // Bad settings are refused and change nothing.
    for (const json& bad : {json{{"op", "ads"}, {"format", "banner"}, {"network", "vast"}},
                            json{{"op", "ads"}, {"network", "vast"}},
                            json{{"op", "ads"}, {"format", "rewarded"}, {"network", "other"}},
                            json{{"op", "ads"}, {"format", "rewarded"}, {"tag", "file:///etc/passwd"}}})
        EXPECT_FALSE(p.AskJson(bad)["ok"].get<bool>()) << bad.dump();

    Wait(p, 0.5);
    Ok(p, {{"op", "tap"}, {"target", "NewGameButton"}});
    Ok(p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
    Ok(p, {{"op", "tap"}, {"target", "StartGameButton"}});
    Wait(p, 5);
    Ok(p, {{"op", "tap"}, {"target", "OpenDonationsButton"}});
    Wait(p, 1);
    ASSERT_TRUE(Until(p, [&] { return Interactable(p, "RewardedAdButton"); }));
    ASSERT_EQ(Money(p), 1000);
    Ok(p, {{"op", "tap"}, {"target", "RewardedAdButton"}});
    // Steps of a sixtieth of a second notice the ad close to its start, which leaves the 14-second
    // wait below inside the 15-second creative.
    ASSERT_TRUE(Until(
        p,
        [&] {
            return Ok(p, {{"op", "ads"}})["showing"] == "rewarded";
        },
        3, 1.0 / 60));
    json showing = Ok(p, {{"op", "ads"}});
    EXPECT_EQ(showing["network"], "vast");
    EXPECT_EQ(showing["media"], server.Url("/media/ad-300.mp4"));
    EXPECT_DOUBLE_EQ(showing["duration"].get<double>(), 15.0);
    Wait(p, 14);
    EXPECT_FALSE(Ok(p, {{"op", "ads"}})["rewardEarned"].get<bool>());
    EXPECT_EQ(Money(p), 1000);
    // 14 + 2 = 16 seconds is past the 15-second end, so the reward must now be earned.
    Wait(p, 2);
    EXPECT_TRUE(Ok(p, {{"op", "ads"}})["rewardEarned"].get<bool>());
    Wait(p, 1);
    // The starting 1000 plus 10000 for the ad.
    EXPECT_EQ(Money(p), 11000);
    Ok(p, {{"op", "tap"}, {"target", "AdCloseButton"}});
    Wait(p, 0.5);
    EXPECT_TRUE(Ok(p, {{"op", "ads"}})["showing"].is_null());

    // The document has no closeLinear tracker.
    const std::vector<std::string> expected = {"impression", "creativeView",  "start",   "firstQuartile",
                                               "midpoint",   "thirdQuartile", "complete"};
    // Trackers may still be on their way when the ad has closed, so the hits are read only after
    // the expected number has arrived.
    ASSERT_TRUE(server.WaitForHits(expected.size()));
    std::vector<std::string> paths;
    // Only the part before the query is compared; without a '?' find gives npos and substr keeps
    // the whole string.
    for (const std::string& h : server.Hits()) paths.push_back(h.substr(0, h.find('?')));
    EXPECT_EQ(paths, expected);

    // Back to the simulated network for the rest of the run.
    EXPECT_EQ(Ok(p, {{"op", "ads"},
                     {"format", "rewarded"},
                     {"network", "simulated"}})["formats"]["rewarded"]["network"],
              "simulated");
}
