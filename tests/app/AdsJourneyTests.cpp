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

}  // namespace
