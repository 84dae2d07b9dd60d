// The simulated ad network on its own: when and where it answers, what it fills, how its
// full-screen ads count down and close. Driven in the stepped mode unless a test is about threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "sdk/ads/SimulatedAdNetwork.h"

using namespace Sdk::Ads;

namespace {

SimulatedAdSettings Stepped(double latency = 0.5) {
    SimulatedAdSettings s;
    s.thread = CallbackThread::Manual;
    s.latencyMin = s.latencyMax = latency;
    return s;
}

// What a load answered.
template <class Ad>
struct Answer {
    int calls = 0;
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error;
    LoadCallback<Ad> Callback() {
        return [this](std::shared_ptr<Ad> a, std::optional<AdError> e) {
            ++calls;
            ad = std::move(a);
            error = std::move(e);
        };
    }
};

// The events of one full-screen ad, in the order they came.
struct Trail {
    std::mutex m;
    std::vector<std::string> events;
    void Add(std::string e) {
        std::lock_guard lock(m);
        events.push_back(std::move(e));
    }
    void Watch(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened += [this] { Add("opened"); };
        ad.OnAdImpressionRecorded += [this] { Add("impression"); };
        ad.OnAdPaid +=
            [this](AdValue v) { Add(v.Value > 0 && v.CurrencyCode == "USD" ? "paid" : "bad paid"); };
        ad.OnAdClicked += [this] { Add("clicked"); };
        ad.OnAdFullScreenContentClosed += [this] { Add("closed"); };
        ad.OnAdFullScreenContentFailed += [this](AdError e) { Add("failed: " + e.GetMessage()); };
    }
};

std::shared_ptr<RewardedAd> LoadedRewarded(SimulatedAdNetwork& net) {
    Answer<RewardedAd> a;
    net.LoadRewardedAd(SimulatedAdNetwork::TestRewardedUnit, {}, a.Callback());
    net.Advance(10);
    return a.ad;
}

}  // namespace

TEST(SimulatedAdNetwork, AnswersOnlyAfterItsLatencyAndNeverInsideTheCall) {
    SimulatedAdNetwork net(Stepped(0.5));
    Answer<InterstitialAd> a;
    net.LoadInterstitialAd("kvads-1/2", {}, a.Callback());
    EXPECT_EQ(a.calls, 0);
    net.Advance(0.49);
    EXPECT_EQ(a.calls, 0);
    net.Advance(0.01);
    ASSERT_EQ(a.calls, 1);
    EXPECT_TRUE(a.ad && !a.error);
    EXPECT_TRUE(a.ad->CanShowAd());
}

TEST(SimulatedAdNetwork, LatenciesComeFromTheSeedWithinTheRange) {
    // When each of ten loads answers, in steps of 10 ms: the same seed gives the same times.
    auto times = [](std::uint64_t seed) {
        SimulatedAdSettings s;
        s.thread = CallbackThread::Manual;
        s.seed = seed;
        SimulatedAdNetwork net(s);
        std::vector<int> at(10, -1);
        int step = 0;
        for (int i = 0; i < 10; ++i) net.LoadRewardedAd("u", {}, [&, i](auto, auto) { at[i] = step; });
        for (step = 1; step <= 130; ++step) net.Advance(0.01);
        return at;
    };
    const auto a = times(7), b = times(7), c = times(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (int t : a) {
        EXPECT_GE(t, 30);
        EXPECT_LE(t, 121);
    }
}

TEST(SimulatedAdNetwork, WorkerModeAnswersOnItsOwnThreadAndMainModeOnTheCaller) {
    for (CallbackThread mode : {CallbackThread::Worker, CallbackThread::Main}) {
        SCOPED_TRACE(ToString(mode));
        SimulatedAdSettings s;
        s.thread = mode;
        s.latencyMin = s.latencyMax = 0.3;
        SimulatedAdNetwork net(s);
        std::atomic<int> calls{0};
        std::thread::id where;
        std::mutex m;
        net.LoadInterstitialAd("u", {}, [&](auto ad, auto) {
            std::lock_guard lock(m);
            where = std::this_thread::get_id();
            if (ad) ++calls;
        });
        net.Advance(0.2);
        net.WaitIdle();
        EXPECT_EQ(calls.load(), 0);
        net.Advance(0.1);
        net.WaitIdle();
        EXPECT_EQ(calls.load(), 1);
        std::lock_guard lock(m);
        if (mode == CallbackThread::Worker)
            EXPECT_NE(where, std::this_thread::get_id());
        else
            EXPECT_EQ(where, std::this_thread::get_id());
    }
}

TEST(SimulatedAdNetwork, FillsAndFailsEachFormatAsSet) {
    struct Case {
        const char* name;
        FormatSettings settings;
        std::string unit;
        int code;  // -1: filled
        std::string message;
    };
    const Case cases[] = {
        {"fills", {}, "kvads-1/1", -1, ""},
        {"no fill", {.fill = false}, "kvads-1/1", AdError::NoFill, "No fill."},
        {"load error",
         {.error = "Network unreachable"},
         "kvads-1/1",
         AdError::NetworkError,
         "Network unreachable"},
        {"no unit id", {}, "", AdError::InvalidRequest, "Invalid ad unit id."},
    };
    for (const auto& c : cases)
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner}) {
            SCOPED_TRACE(std::string(c.name) + " / " + ToString(f));
            SimulatedAdNetwork net(Stepped());
            net.SetFormat(f, c.settings);
            bool filled = false;
            std::optional<AdError> error;
            auto done = [&](auto ad, std::optional<AdError> e) {
                filled = ad != nullptr;
                error = e;
            };
            std::shared_ptr<BannerView> banner;
            switch (f) {
                case AdFormat::Interstitial:
                    net.LoadInterstitialAd(c.unit, {}, done);
                    break;
                case AdFormat::Rewarded:
                    net.LoadRewardedAd(c.unit, {}, done);
                    break;
                case AdFormat::AppOpen:
                    net.LoadAppOpenAd(c.unit, Engine::ScreenOrientation::Portrait, {}, done);
                    break;
                case AdFormat::Banner:
                    banner = net.CreateBannerView(c.unit, AdSize::Banner(), AdPosition::Bottom);
                    banner->OnBannerAdLoaded += [&] { filled = true; };
                    banner->OnBannerAdLoadFailed += [&](AdError e) { error = e; };
                    banner->LoadAd({});
                    break;
            }
            EXPECT_EQ(net.State().banner.loading + net.State().interstitial.loading +
                          net.State().rewarded.loading + net.State().appOpen.loading,
                      1);
            net.Advance(1);
            EXPECT_EQ(filled, c.code < 0);
            ASSERT_EQ(error.has_value(), c.code >= 0);
            if (error) {
                EXPECT_EQ(error->GetCode(), c.code);
                EXPECT_EQ(error->GetMessage(), c.message);
            }
            // Another format is not touched by this one's settings.
            const AdFormat other = f == AdFormat::Rewarded ? AdFormat::Interstitial : AdFormat::Rewarded;
            EXPECT_TRUE(net.Settings().For(other).fill);
        }
}

TEST(SimulatedAdNetwork, AnAdThatFailsToOpenRaisesOnlyTheFailureAndIsUsedUp) {
    SimulatedAdNetwork net(Stepped());
    net.SetFormat(AdFormat::Interstitial, {.failToOpen = true});
    Answer<InterstitialAd> a;
    net.LoadInterstitialAd("u", {}, a.Callback());
    net.Advance(1);
    ASSERT_TRUE(a.ad);
    Trail trail;
    trail.Watch(*a.ad);
    a.ad->Show();
    net.Advance(1);
    EXPECT_EQ(trail.events, (std::vector<std::string>{"failed: The ad failed to open."}));
    EXPECT_FALSE(a.ad->CanShowAd());
    EXPECT_EQ(net.State().showing, "");
}

TEST(SimulatedAdNetwork, AShownAdCannotBeShownAgainNorWhileAnotherIsOnScreen) {
    SimulatedAdNetwork net(Stepped());
    auto first = LoadedRewarded(net), second = LoadedRewarded(net);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(net.State().rewarded.loaded, 2);
    Trail t1, t2;
    t1.Watch(*first);
    t2.Watch(*second);
    first->Show([](Reward) {});
    second->Show([](Reward) {});
    net.Advance(1);
    EXPECT_EQ(t2.events, (std::vector<std::string>{"failed: Another ad is on screen."}));
    ASSERT_TRUE(net.TapClose());
    net.Advance(1);
    first->Show([](Reward) {});
    net.Advance(1);
    EXPECT_EQ(t1.events.back(), "failed: The ad has already been shown or destroyed.");
    EXPECT_EQ(net.State().rewarded.loaded, 0);
}

TEST(SimulatedAdNetwork, TheRewardComesWhenTheCountdownEndsAndBeforeTheClose) {
    SimulatedAdNetwork net(Stepped(0.5));
    auto ad = LoadedRewarded(net);
    Trail trail;
    trail.Watch(*ad);
    ad->Show([&](Reward r) { trail.Add("reward " + r.Type); });
    EXPECT_TRUE(net.State().closeVisible);  // a close control from the start
    net.Advance(4.75);
    EXPECT_FALSE(net.State().rewardEarned);
    net.Advance(0.25);
    EXPECT_TRUE(net.State().rewardEarned);
    ASSERT_TRUE(net.TapClose());  // at once: the reward was earned, and it comes first
    net.Advance(2);
    EXPECT_EQ(trail.events,
              (std::vector<std::string>{"opened", "impression", "paid", "reward coins", "closed"}));
}

// What the state reports is what the network has granted: with the worker still busy when the
// countdown's time has come, the reward is not earned yet (a close then would pay nothing).
TEST(SimulatedAdNetwork, RewardEarnedSaysTrueOnlyOnceTheRewardIsGranted) {
    SimulatedAdSettings s = Stepped(0.5);
    s.thread = CallbackThread::Worker;
    SimulatedAdNetwork net(s);
    Answer<RewardedAd> a;
    net.LoadRewardedAd(SimulatedAdNetwork::TestRewardedUnit, {}, a.Callback());
    net.Advance(1);
    net.WaitIdle();
    ASSERT_TRUE(a.ad);
    std::atomic<bool> rewarded{false}, release{false};
    a.ad->Show([&](Reward) { rewarded = true; });
    net.Schedule(
        [&] {
            while (!release) std::this_thread::yield();
        },
        4.0);  // the worker busy
    net.Advance(4.0);
    net.Advance(1.5);
    EXPECT_FALSE(net.State().rewardEarned);
    release = true;
    net.WaitIdle();
    EXPECT_TRUE(net.State().rewardEarned);
    net.Advance(0.5);
    net.WaitIdle();
    EXPECT_TRUE(rewarded);
}

// In the background an ad stands still, as a video does: the time away does not count towards
// the countdown, which goes on from where it stood on the return.
TEST(SimulatedAdNetwork, TheCountdownStandsStillInTheBackground) {
    SimulatedAdNetwork net(Stepped(0.5));
    auto ad = LoadedRewarded(net);
    Trail trail;
    trail.Watch(*ad);
    ad->Show([&](Reward) { trail.Add("reward"); });
    net.Advance(2);
    net.NotifyAppState(AppState::Background);
    net.Advance(10);
    EXPECT_NEAR(net.State().showingFor, 2, 1e-9);
    EXPECT_FALSE(net.State().rewardEarned);
    net.NotifyAppState(AppState::Foreground);
    net.Advance(2.9);
    EXPECT_FALSE(net.State().rewardEarned);
    EXPECT_NEAR(net.State().showingFor, 4.9, 1e-9);
    net.Advance(0.1);
    EXPECT_TRUE(net.State().rewardEarned);
    ASSERT_TRUE(net.TapClose());
    net.Advance(2);
    EXPECT_EQ(trail.events, (std::vector<std::string>{"opened", "impression", "paid", "reward", "closed"}));
}

TEST(SimulatedAdNetwork, ClosingARewardedAdBeforeItsCountdownEndsEarnsNothing) {
    SimulatedAdNetwork net(Stepped(0.5));
    auto ad = LoadedRewarded(net);
    Trail trail;
    trail.Watch(*ad);
    ad->Show([&](Reward) { trail.Add("reward"); });
    net.Advance(4.9);
    ASSERT_TRUE(net.TapClose());
    net.Advance(10);
    EXPECT_EQ(trail.events, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
}

TEST(SimulatedAdNetwork, AnInterstitialCanBeClosedOnlyAfterThreeSeconds) {
    SimulatedAdNetwork net(Stepped());
    Answer<InterstitialAd> a;
    net.LoadInterstitialAd("u", {}, a.Callback());
    net.Advance(1);
    Trail trail;
    trail.Watch(*a.ad);
    a.ad->Show();
    net.Advance(2.75);
    EXPECT_FALSE(net.State().closeVisible);
    EXPECT_FALSE(net.TapClose());
    EXPECT_EQ(net.State().showing, "interstitial");
    net.Advance(0.25);
    EXPECT_TRUE(net.State().closeVisible);
    EXPECT_TRUE(net.TapClose());
    EXPECT_EQ(net.State().showing, "");
    net.Advance(1);
    EXPECT_EQ(trail.events.back(), "closed");
}

TEST(SimulatedAdNetwork, TestDevicesAndTestUnitsGetTestAds) {
    struct Case {
        bool listed;
        const char* unit;
        bool test;
    };
    for (const Case c : {Case{false, "kvads-7/1", false}, Case{true, "kvads-7/1", true},
                         Case{false, SimulatedAdNetwork::TestInterstitialUnit, true}}) {
        SimulatedAdNetwork net(Stepped());
        if (c.listed) net.SetRequestConfiguration({{"0123", net.DeviceId()}});
        Answer<InterstitialAd> a;
        net.LoadInterstitialAd(c.unit, {}, a.Callback());
        net.Advance(1);
        ASSERT_TRUE(a.ad && a.ad->GetResponseInfo());
        EXPECT_EQ(a.ad->GetResponseInfo()->IsTestAd(), c.test) << c.unit << " listed " << c.listed;
    }
}

TEST(SimulatedAdNetwork, ABannerIsShownOnceLoadedAndShownUntilHiddenOrDestroyed) {
    SimulatedAdNetwork net(Stepped());
    auto size = net.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    EXPECT_EQ(size.Width, 360);  // the portrait screen in dp
    auto banner = net.CreateBannerView("u", size, AdPosition::Bottom);
    EXPECT_GT(banner->GetHeightInPixels(), 0);
    banner->Show();
    banner->LoadAd({});
    EXPECT_EQ(net.State().bannersShown, 0);  // no content yet
    net.Advance(1);
    EXPECT_EQ(net.State().bannersShown, 1);
    EXPECT_FLOAT_EQ(net.State().bannerBottomPixels, banner->GetHeightInPixels());
    banner->Hide();
    EXPECT_EQ(net.State().bannersShown, 0);
    banner->Show();
    banner->Destroy();
    EXPECT_EQ(net.State().bannersShown, 0);
    banner->Show();
    EXPECT_EQ(net.State().bannersShown, 0);
}

TEST(SimulatedAdNetwork, ThousandsOfCyclesAnsweredFromTheWorker) {
    // Loads, shows and closes with every answer on the worker thread; the handlers hand over
    // through atomics, as the library's do. The thread checker watches this one.
    SimulatedAdSettings s;
    s.thread = CallbackThread::Worker;
    s.latencyMin = s.latencyMax = 0;
    s.rewardedCountdown = 0;
    SimulatedAdNetwork net(s);
    std::atomic<int> rewards{0}, closes{0};
    for (int i = 0; i < 2000; ++i) {
        std::shared_ptr<RewardedAd> ad;
        std::atomic<bool> loaded{false};
        net.LoadRewardedAd("u", {}, [&](std::shared_ptr<RewardedAd> a, auto) {
            ad = std::move(a);
            loaded.store(true);
        });
        net.Advance(0);
        net.WaitIdle();
        ASSERT_TRUE(loaded.load());
        ad->OnAdFullScreenContentClosed += [&] { closes.fetch_add(1); };
        ad->Show([&](Reward) { rewards.fetch_add(1); });
        net.Advance(0.001);
        net.WaitIdle();
        net.Advance(0.001);  // the reward was handed over: now it may close
        net.WaitIdle();
        ASSERT_TRUE(net.TapClose());
        net.Advance(0.001);
        net.WaitIdle();
    }
    EXPECT_EQ(rewards.load(), 2000);
    EXPECT_EQ(closes.load(), 2000);
}
