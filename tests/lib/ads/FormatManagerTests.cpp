// The interstitial, rewarded and app-open managers on their own: their loads, their show rules,
// their reloads and their waits after failed loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ads/AppOpenAdManager.h"
#include "lib/ads/InterstitialAdManager.h"
#include "lib/ads/RewardedAdManager.h"
#include "lib/ads/internal/LoadBackoff.h"
#include "tests/lib/ads/AdsFixture.h"

using namespace KestovaLib::Ads;
using Engine::Log;

namespace {

// A format manager driven frame by frame: the network answers, then one frame runs its step.
class FormatTest : public AdsTest {
protected:
    template <class M>
    void Frame(M& manager, int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            net->queue.Flush();
            world->RunFrames(1, dt);
            manager.HandleUpdate();
        }
    }
};

TEST(LoadBackoffTest, WaitsDoubleUpToAMinuteAndASuccessStartsAgain) {
    LoadBackoff b;
    std::vector<float> delays;
    for (int i = 0; i < 8; ++i) {
        b.Failed(0);
        delays.push_back(b.CurrentDelay());
    }
    EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64, 64}));
    b.Succeeded();
    b.Failed(100);
    EXPECT_FALSE(b.Due(101.9));
    EXPECT_TRUE(b.Due(102));
    EXPECT_FALSE(b.Due(103));  // consumed
}

TEST_F(FormatTest, InterstitialShowsOnceReadyThenWaitsAMinute) {
    InterstitialAdManager m("unit-i");
    EXPECT_EQ(m.GetStatus(), InterstitialAdManager::Status::Loading);
    int closed = 0;
    Log::Capture log;
    m.ShowAd([&] { ++closed; });  // still loading
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Interstitial ad is not ready yet."});
    EXPECT_EQ(net->interstitialLoads, 1);  // no second load
    EXPECT_EQ(net->interstitialKeywords, std::vector<std::string>{TargetingKeyword});

    Frame(m);
    ASSERT_TRUE(m.CheckIsReady());
    m.ShowAd([&] { ++closed; });  // the first may show at once
    EXPECT_EQ(m.GetStatus(), InterstitialAdManager::Status::Showing);
    auto ad = net->LastInterstitial();
    EXPECT_TRUE(ad->shown);
    int replaced = 0;
    m.ShowAd([&] { ++replaced; });  // while showing: called at once, and again when it ends
    EXPECT_EQ(replaced, 1);
    ad->Open();
    ad->Close();
    Frame(m);
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m.GetStatus(), InterstitialAdManager::Status::Loading);

    Frame(m, 30 * 60);  // 30 s later, loaded again
    log.Clear();
    m.ShowAd([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    ASSERT_EQ(log.Infos().size(), 1u);
    const std::string line = log.Infos()[0];
    EXPECT_EQ(line.rfind("Interstitial ad not showed. 2", 0), 0u) << line;  // about 30 seconds
    EXPECT_EQ(m.GetStatus(), InterstitialAdManager::Status::Ready);
}

TEST_F(FormatTest, AFailedInterstitialLoadIsTriedAgainAfterGrowingWaits) {
    net->interstitial.fill = false;
    InterstitialAdManager m("unit-i");
    std::vector<double> loadTimes;
    int seen = net->interstitialLoads;
    const double start = Engine::Time::RealtimeSinceStartup();
    for (int i = 0; i < 140 * 10; ++i) {
        Frame(m, 1, 0.1f);
        if (net->interstitialLoads != seen) {
            seen = net->interstitialLoads;
            loadTimes.push_back(Engine::Time::RealtimeSinceStartup() - start);
        }
    }
    // Each try waits 2, 4, 8, 16, 32, 64 s after the failure before it (reported a frame after
    // the try): no storm, and never given up.
    ASSERT_EQ(loadTimes.size(), 6u);
    const double waits[] = {2, 4, 8, 16, 32, 64};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(loadTimes[i] - (i ? loadTimes[i - 1] : 0.0), waits[i] + (i ? 0.1 : 0.0), 0.15) << i;
    net->interstitial.fill = true;
    Frame(m, 700, 0.1f);
    EXPECT_TRUE(m.CheckIsReady());
    EXPECT_EQ(m.LoadFailures(), 0);
}

TEST_F(FormatTest, RewardedBeforeItsFirstLoadFailsAtOnce) {
    RewardedAdManager m("unit-r");
    Log::Capture log;
    std::vector<RewardedAdStatus> got;
    m.ShowRewardedAd([&](RewardedAdStatus s) { got.push_back(s); });
    EXPECT_EQ(got, std::vector<RewardedAdStatus>{RewardedAdStatus::Fail});
    EXPECT_EQ(log.Infos(), std::vector<std::string>{"Ad cannot be showed"});
}

TEST_F(FormatTest, RewardedReportsTheRewardBeforeItsLineAndReloadsAfterTheClose) {
    RewardedAdManager m("unit-r");
    Frame(m);
    ASSERT_TRUE(m.CheckIsReady());
    Log::Capture log;
    bool lineBeforeSuccess = false;
    std::vector<RewardedAdStatus> got;
    m.ShowRewardedAd([&](RewardedAdStatus s) {
        got.push_back(s);
        lineBeforeSuccess = log.Contains("rewarded ad finished");
    });
    auto ad = net->LastRewarded();
    ad->Open();
    ad->Earn();
    Frame(m);
    EXPECT_EQ(got, std::vector<RewardedAdStatus>{RewardedAdStatus::Success});
    EXPECT_FALSE(lineBeforeSuccess);
    EXPECT_TRUE(log.Contains("rewarded ad finished coins 1"));
    EXPECT_TRUE(log.Contains("Rewarded ad paid 1500 USD."));
    ad->Close();
    net->queue.Flush();
    world->RunFrames(1);
    m.HandleUpdate();  // the close: the shown ad goes, a new load starts
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(m.CheckIsReady());
    EXPECT_EQ(net->rewardedLoads, 2);
    Frame(m);
    EXPECT_TRUE(m.CheckIsReady());
    EXPECT_EQ(got.size(), 1u);  // the close after the reward reports nothing more
}

TEST_F(FormatTest, ARewardedAdThatFailsToOpenFailsOnceAndReloads) {
    RewardedAdManager m("unit-r");
    Frame(m);
    Log::Capture log;
    std::vector<RewardedAdStatus> got;
    m.ShowRewardedAd([&](RewardedAdStatus s) { got.push_back(s); });
    net->LastRewarded()->FailToOpen();
    Frame(m);
    EXPECT_EQ(got, std::vector<RewardedAdStatus>{RewardedAdStatus::Fail});
    EXPECT_EQ(net->rewardedLoads, 2);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("Rewarded ad failed to open full screen content with error : ", 0), 0u);
}

TEST_F(FormatTest, AFailedRewardedLoadIsTriedAgainSoTheRewardComesBack) {
    net->rewarded.fill = false;
    RewardedAdManager m("unit-r");
    Frame(m, 10, 0.1f);
    EXPECT_EQ(net->rewardedLoads, 1);
    net->rewarded.fill = true;
    Frame(m, 15, 0.1f);  // past 2 s
    EXPECT_EQ(net->rewardedLoads, 2);
    EXPECT_TRUE(m.CheckIsReady());
}

TEST_F(FormatTest, AnAdThatExpiredIsReplacedNotShownForEver) {
    RewardedAdManager r("unit-r");
    InterstitialAdManager i("unit-i");
    Frame(r);
    Frame(i);
    ASSERT_TRUE(r.CheckIsReady());
    ASSERT_TRUE(i.CheckIsReady());
    net->LastRewarded()->showable = false;
    net->LastInterstitial()->showable = false;
    Frame(r, 2);
    Frame(i, 2);
    EXPECT_EQ(net->rewardedLoads, 2);
    EXPECT_EQ(net->interstitialLoads, 2);
    EXPECT_TRUE(r.CheckIsReady());
    EXPECT_TRUE(i.CheckIsReady());
    // A shown ad can't be shown again either, but it is not replaced while on screen.
    r.ShowRewardedAd(nullptr);
    Frame(r, 5);
    EXPECT_EQ(net->rewardedLoads, 2);
}

TEST_F(FormatTest, AppOpenLoadsFromItsFirstFrameStepNotBefore) {
    AppOpenAdManager m("unit-o");
    EXPECT_EQ(net->appOpenLoads, 0);
    int closed = 0;
    m.ShowAd([&] { ++closed; });
    EXPECT_EQ(closed, 1);  // nothing to show yet
    Frame(m);
    EXPECT_EQ(net->appOpenLoads, 1);
    Frame(m);
    EXPECT_TRUE(m.IsAdAvailable());
}

// An ad is fresh for under four hours: shown before, refused and replaced from then on.
struct AgeCase {
    double hours;
    bool shown;
};
class AppOpenAge : public FormatTest, public ::testing::WithParamInterface<AgeCase> {};
TEST_P(AppOpenAge, IsShownOnlyWhileFresh) {
    AppOpenAdManager m("unit-o");
    Frame(m, 2);
    ASSERT_TRUE(m.IsAdAvailable());
    world->Platform().Sleep(GetParam().hours * 3600);
    world->RunFrames(1);
    int closed = 0;
    m.ShowAd([&] { ++closed; });
    EXPECT_EQ(net->LastAppOpen()->shown.load(), GetParam().shown);
    EXPECT_EQ(closed, GetParam().shown ? 0 : 1);
    if (!GetParam().shown) {
        m.HandleUpdate();
        EXPECT_EQ(net->appOpenLoads, 2);  // the next frame step replaces it
    }
}
INSTANTIATE_TEST_SUITE_P(Table, AppOpenAge,
                         ::testing::Values(AgeCase{3.0 + 59.0 / 60, true}, AgeCase{4.0, false},
                                           AgeCase{5.0, false}));

TEST_F(FormatTest, AfterADismissalTheCallbackComesNextFrameAndTheLoadAfter) {
    AppOpenAdManager m("unit-o");
    Frame(m, 2);
    int closed = 0, other = 0;
    m.ShowAd([&] { ++closed; });
    auto ad = net->LastAppOpen();
    ad->Open();
    Frame(m);
    EXPECT_TRUE(m.IsShowingAd());
    m.ShowAd([&] { ++other; });  // while on screen: at once, the showing ad's callback stays
    EXPECT_EQ(other, 1);
    ad->Close();
    m.HandleUpdate();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(net->appOpenLoads, 1);
    m.HandleUpdate();
    EXPECT_EQ(net->appOpenLoads, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(FormatTest, FailingAppOpenLoadsWaitInsteadOfAskingEveryFrame) {
    net->appOpen.fill = false;
    AppOpenAdManager m("unit-o");
    Frame(m, 60 * 10);  // ten seconds of frames
    // The first try, then about 2 and 6 s: three, where a storm would be hundreds.
    EXPECT_EQ(net->appOpenLoads, 3);
    EXPECT_FALSE(m.IsLoading() && net->appOpenLoads > 3);
}

}  // namespace
