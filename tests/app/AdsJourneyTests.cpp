// Ads and consent in the real program, through the automation protocol: the rewarded ad on the
// donations page, no fill, the app-open ad on a return, the banner under the menu, and the
// consent form on a first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

using Engine::Testing::Program;
using Engine::Testing::TempDir;
using nlohmann::json;

namespace {

class AdsJourney : public ::testing::Test {
protected:
    // The game's own assets on a store file that outlives one run; the consent region, when
    // given, applies from the first frame.
    std::unique_ptr<Program> Run(const char* region = "other") {
        auto p = std::make_unique<Program>(
            std::vector<std::string>{"--assets", SC_ASSETS_DIR, "--prefs", _temp.Path() + "/prefs.sqlite3"});
        if (region) Ok(*p, json{{"op", "consent"}, {"region", region}});
        return p;
    }
    static json Ok(Program& p, const json& request) {
        json a = p.AskJson(request);
        EXPECT_TRUE(a["ok"].get<bool>()) << request.dump() << ": " << a.dump();
        return a;
    }
    static json Get(Program& p, const std::string& target) {
        return Ok(p, {{"op", "get"}, {"target", target}});
    }
    static void Tap(Program& p, const std::string& target) {
        json a = Ok(p, {{"op", "tap"}, {"target", target}});
        ASSERT_FALSE(a["hit"].is_null()) << target << " took no tap";
    }
    static double Wait(Program& p, double seconds) {
        return Ok(p, {{"op", "wait"}, {"seconds", seconds}})["time"];
    }
    static double Frame(Program& p) { return Ok(p, {{"op", "frames"}, {"count", 1}})["time"]; }
    static int Money(Program& p) { return Ok(p, {{"op", "statics"}})["statics"]["Main.Money"]; }
    static int SavedMoney(Program& p) {
        json prefs = Ok(p, {{"op", "prefs"}})["prefs"];
        return prefs.contains("Money") ? prefs["Money"].value("int", -1) : -1;
    }
    static json Ads(Program& p) { return Ok(p, {{"op", "ads"}}); }
    // Frames of `step` seconds until `done`, for at most `limit` seconds; false when it never was.
    static bool Until(Program& p, const std::function<bool()>& done, double limit = 10, double step = 0.1) {
        for (double t = 0; t < limit; t += step) {
            if (done()) return true;
            Wait(p, step);
        }
        return done();
    }
    static bool Interactable(Program& p, const std::string& target) { return Get(p, target)["interactable"]; }
    static bool Visible(Program& p, const std::string& target) { return Get(p, target)["visible"]; }
    static json Statics(Program& p) { return Ok(p, {{"op", "statics"}})["statics"]; }
    // Away and back, as a player who answers a message does.
    static void AwayAndBack(Program& p, double away = 1) {
        Ok(p, {{"op", "app"}, {"state", "background"}});
        Wait(p, away);
        Ok(p, {{"op", "app"}, {"state", "foreground"}});
    }
    static void NewGame(Program& p) {
        Wait(p, 0.5);
        Tap(p, "NewGameButton");
        Ok(p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
        Tap(p, "StartGameButton");
        Wait(p, 5);  // past the first day's loading screen
    }
    // A new game, on the donations page.
    static void ToDonations(Program& p) {
        Wait(p, 0.5);
        Tap(p, "NewGameButton");
        Ok(p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
        Tap(p, "StartGameButton");
        Wait(p, 5);  // past the first day's loading screen
        Tap(p, "OpenDonationsButton");
        Wait(p, 1);
    }
    TempDir _temp;
};

TEST_F(AdsJourney, AWatchedAdPaysTenThousandHalfASecondAfterTheRewardAndSavesIt) {
    auto p = Run();
    ToDonations(*p);
    ASSERT_TRUE(Until(*p, [&] { return Interactable(*p, "RewardedAdButton"); }));
    ASSERT_EQ(Money(*p), 1000);
    Tap(*p, "RewardedAdButton");
    ASSERT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "rewarded"; }, 3, 1.0 / 60));
    EXPECT_TRUE(Get(*p, "AdCountdownLabel")["visible"].get<bool>());
    double rewardedAt = 0;
    ASSERT_TRUE(Until(
        *p,
        [&] {
            rewardedAt = Frame(*p);
            return Ads(*p).value("rewardEarned", false);
        },
        10, 0));
    int money = Money(*p);
    double paidAt = rewardedAt;
    while (money == 1000 && paidAt - rewardedAt < 3) {
        paidAt = Frame(*p);
        money = Money(*p);
        if (money != 1000) {
            EXPECT_EQ(SavedMoney(*p), money);  // in the store with the frame that paid
        }
    }
    EXPECT_EQ(money, 11000);
    EXPECT_GE(paidAt - rewardedAt, 0.5 - 1e-6);
    // A tap on the button while the ad is still up reaches the ad, not the button.
    Ok(*p, {{"op", "tap"}, {"target", "RewardedAdButton"}});
    Tap(*p, "AdCloseButton");
    Wait(*p, 2);
    EXPECT_EQ(Money(*p), 11000);
    EXPECT_EQ(SavedMoney(*p), 11000);
}

TEST_F(AdsJourney, ClosingEarlyPaysNothingAndTheButtonWorksAgainOnceTheNextAdLoads) {
    auto p = Run();
    ToDonations(*p);
    ASSERT_TRUE(Until(*p, [&] { return Interactable(*p, "RewardedAdButton"); }));
    Tap(*p, "RewardedAdButton");
    Wait(*p, 1);
    Tap(*p, "AdCloseButton");
    Wait(*p, 0.1);
    EXPECT_FALSE(Interactable(*p, "RewardedAdButton"));
    Wait(*p, 1);
    EXPECT_EQ(Money(*p), 1000);
    ASSERT_TRUE(Until(*p, [&] { return Interactable(*p, "RewardedAdButton"); }));
    Tap(*p, "RewardedAdButton");
    EXPECT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "rewarded"; }, 3, 1.0 / 60));
}

TEST_F(AdsJourney, WithNoFillTheButtonStaysOffAndTheGameGoesOn) {
    auto p = Run();
    Ok(*p, {{"op", "ads"}, {"format", "rewarded"}, {"fill", false}});
    ToDonations(*p);
    Wait(*p, 8);
    EXPECT_FALSE(Interactable(*p, "RewardedAdButton"));
    Ok(*p, {{"op", "tap"}, {"target", "RewardedAdButton"}});
    Wait(*p, 1);
    EXPECT_TRUE(Ads(*p)["showing"].is_null());
    EXPECT_EQ(Money(*p), 1000);
    // The rest of the game: the page closes and another opens.
    Tap(*p, "CloseDonationsButton");
    Wait(*p, 1.5);
    Tap(*p, "OpenJobsButton");
    Wait(*p, 1.5);
    EXPECT_TRUE(Get(*p, "JobsPage")["visible"].get<bool>());
    // The network fills again: the next try after its wait brings the button back.
    Ok(*p, {{"op", "ads"}, {"format", "rewarded"}, {"fill", true}});
    EXPECT_TRUE(Until(
        *p, [&] { return Interactable(*p, "RewardedAdButton"); }, 70, 1));
}

TEST_F(AdsJourney, AReturnToTheForegroundShowsAnAppOpenAdAfterTheDelay) {
    auto p = Run();
    ASSERT_TRUE(Until(*p, [&] { return Ads(*p)["formats"]["appOpen"]["loaded"] == 1; }));
    Ok(*p, {{"op", "app"}, {"state", "background"}});
    Wait(*p, 1);
    const double before = Frame(*p);
    Ok(*p, {{"op", "app"}, {"state", "foreground"}});
    const double back = before + 1.0 / 60;  // the next frame brings the app back
    double shownAt = back;
    for (int i = 0; i < 120 && Ads(*p)["showing"].is_null(); ++i) shownAt = Frame(*p);
    EXPECT_EQ(Ads(*p)["showing"], "appOpen");
    EXPECT_GE(shownAt - back, 0.2 - 1e-6);
    EXPECT_LT(shownAt - back, 0.5);
}

TEST_F(AdsJourney, TheBannerShowsUnderTheMenuAndGoesWithIt) {
    auto p = Run();
    ASSERT_TRUE(Until(*p, [&] { return Ads(*p)["bannersShown"] == 1; }));
    EXPECT_TRUE(Get(*p, "BannerAd")["visible"].get<bool>());
    Tap(*p, "NewGameButton");  // the menu's controls sit above the banner's strip
    Ok(*p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
    Tap(*p, "StartGameButton");
    Wait(*p, 1);
    EXPECT_EQ(Ads(*p)["bannersShown"], 0);
}

TEST_F(AdsJourney, TheConsentFormShowsOnTheFirstStartAndItsAnswerIsKept) {
    std::string tcString;
    {
        auto p = Run("eea");
        ASSERT_TRUE(Until(*p, [&] { return Ok(*p, {{"op", "consent"}})["formShowing"].get<bool>(); }));
        Tap(*p, "ConsentDeclineButton");
        Wait(*p, 2);
        json c = Ok(*p, {{"op", "consent"}});
        EXPECT_EQ(c["status"], "Obtained");
        EXPECT_EQ(c["choice"], "Declined");
        EXPECT_TRUE(c["stored"].get<bool>());
        EXPECT_FALSE(c["formShowing"].get<bool>());
        // The answer as the standard signal, which ad requests carry.
        tcString = c["tcString"];
        EXPECT_FALSE(tcString.empty());
        EXPECT_TRUE(c["gdprApplies"].get<bool>());
        // A new game erases the game's keys, not the answer.
        Tap(*p, "NewGameButton");
        Ok(*p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
        Tap(*p, "StartGameButton");
        Wait(*p, 1);
        EXPECT_EQ(p->Finish(), 0);
    }
    auto p = Run("eea");
    Wait(*p, 5);
    json c = Ok(*p, {{"op", "consent"}});
    EXPECT_FALSE(c["formShowing"].get<bool>());
    EXPECT_EQ(c["status"], "Obtained");
    EXPECT_EQ(c["choice"], "Declined");
    EXPECT_EQ(c["tcString"], tcString);
    // A reset forgets the string with the answer.
    c = Ok(*p, {{"op", "consent"}, {"reset", true}});
    EXPECT_EQ(c["tcString"], "");
}

TEST_F(AdsJourney, AnAnswerThatCannotBeKeptIsReportedAsNotStored) {
    // A folder where the answer's file goes: the answer holds for this run, and says it is not kept.
    std::filesystem::create_directory(_temp.Path() + "/prefs.sqlite3.consent.json");
    auto p = Run("eea");
    ASSERT_TRUE(Until(*p, [&] { return Ok(*p, {{"op", "consent"}})["formShowing"].get<bool>(); }));
    Tap(*p, "ConsentAcceptButton");
    Wait(*p, 2);
    json c = Ok(*p, {{"op", "consent"}});
    EXPECT_EQ(c["choice"], "Accepted");
    EXPECT_FALSE(c["stored"].get<bool>());
}

// The app-open ad of a return waits while something else holds the screen: the consent form, a
// rewarded ad, a live stream. The one on screen keeps the screen, and the loaded app-open ad is
// kept for the next return.
TEST_F(AdsJourney, NoAppOpenAdOverTheConsentFormARewardedAdOrALiveStream) {
    auto p = Run("eea");
    ASSERT_TRUE(Until(*p, [&] { return Ok(*p, {{"op", "consent"}})["formShowing"].get<bool>(); }));
    ASSERT_TRUE(Until(*p, [&] { return Ads(*p)["formats"]["appOpen"]["loaded"] == 1; }));
    AwayAndBack(*p);
    Wait(*p, 1);
    EXPECT_TRUE(Ads(*p)["showing"].is_null()) << "over the consent form";
    EXPECT_TRUE(Ok(*p, {{"op", "consent"}})["formShowing"].get<bool>());
    EXPECT_EQ(Ads(*p)["formats"]["appOpen"]["loaded"], 1);
    Tap(*p, "ConsentAcceptButton");
    Wait(*p, 1);

    NewGame(*p);
    Tap(*p, "OpenDonationsButton");
    Wait(*p, 1);
    ASSERT_TRUE(Until(*p, [&] { return Interactable(*p, "RewardedAdButton"); }));
    Tap(*p, "RewardedAdButton");
    ASSERT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "rewarded"; }, 3, 1.0 / 60));
    AwayAndBack(*p, 0.1);
    Wait(*p, 1);
    EXPECT_EQ(Ads(*p)["showing"], "rewarded") << "over the rewarded ad";
    EXPECT_EQ(Ads(*p)["formats"]["appOpen"]["loaded"], 1);
    Wait(*p, 5);
    Tap(*p, "AdCloseButton");
    Wait(*p, 2);
    EXPECT_EQ(Money(*p), 11000);  // the reward of the ad on screen still came through
    Tap(*p, "CloseDonationsButton");
    Wait(*p, 1.5);

    Tap(*p, "StreamButton");
    Wait(*p, 0.7);
    Tap(*p, "StartStreamButton");
    Wait(*p, 1);
    ASSERT_TRUE(Visible(*p, "StreamScreen"));
    AwayAndBack(*p, 0.1);
    Wait(*p, 1);
    EXPECT_TRUE(Ads(*p)["showing"].is_null()) << "over the live stream";
    EXPECT_EQ(Ads(*p)["formats"]["appOpen"]["loaded"], 1);

    // With nothing in the way, the next return shows the ad that waited.
    Wait(*p, 16);
    Tap(*p, "CloseStreamButton");
    Wait(*p, 1);
    AwayAndBack(*p, 0.1);
    EXPECT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "appOpen"; }, 1, 1.0 / 60));
}

// A full-screen ad takes every finger and key: under it a swipe does not change the game choice
// and Escape does not close the stream menu.
TEST_F(AdsJourney, AShowingAdTakesEveryFingerAndKey) {
    auto p = Run();
    NewGame(*p);
    ASSERT_TRUE(Until(*p, [&] { return Ads(*p)["formats"]["appOpen"]["loaded"] == 1; }));
    Tap(*p, "StreamButton");
    Wait(*p, 0.7);
    ASSERT_TRUE(Visible(*p, "GameSelectionMenu"));
    const int game = Statics(*p)["GameSelection.SelectedGame"];
    AwayAndBack(*p, 0.1);
    ASSERT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "appOpen"; }, 1, 1.0 / 60));
    for (int i = 0; i <= 8; ++i) {
        Ok(*p, {{"op", "touches"}, {"touches", {{{"id", 0}, {"x", 850 - 75 * i}, {"y", 1100}}}}});
        Frame(*p);
    }
    Ok(*p, {{"op", "touches"}, {"touches", json::array()}});
    Ok(*p, {{"op", "key"}, {"key", "Escape"}});
    Wait(*p, 1);
    EXPECT_EQ(Ads(*p)["showing"], "appOpen");
    EXPECT_EQ(Statics(*p)["GameSelection.SelectedGame"], game);
    EXPECT_TRUE(Visible(*p, "GameSelectionMenu"));
    // Once the ad has gone the keys are the game's again.
    Tap(*p, "AdCloseButton");
    Wait(*p, 1);
    Ok(*p, {{"op", "key"}, {"key", "Escape"}});
    Wait(*p, 1);
    EXPECT_FALSE(Visible(*p, "StreamMenu"));
}

// A rewarded ad stands still while the game is in the background, as a video does: ten seconds
// away do not count towards its countdown.
TEST_F(AdsJourney, TheCountdownStandsStillInTheBackground) {
    auto p = Run();
    ToDonations(*p);
    ASSERT_TRUE(Until(*p, [&] { return Interactable(*p, "RewardedAdButton"); }));
    Tap(*p, "RewardedAdButton");
    ASSERT_TRUE(Until(
        *p, [&] { return Ads(*p)["showing"] == "rewarded"; }, 3, 1.0 / 60));
    Wait(*p, 1);
    AwayAndBack(*p, 10);
    Wait(*p, 1);
    json ads = Ads(*p);
    EXPECT_FALSE(ads.value("rewardEarned", true));
    EXPECT_LT(ads["showingFor"].get<double>(), 3);
    Tap(*p, "AdCloseButton");
    Wait(*p, 2);
    EXPECT_EQ(Money(*p), 1000);
}

}  // namespace
