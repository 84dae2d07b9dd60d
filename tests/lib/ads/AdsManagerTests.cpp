// The ads manager: created once, its unit ids, rewarded results handed to the game after their
// delay, app-open ads after each return to the foreground, and the calls made before it is ready.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ui/Button.h"
#include "lib/ads/AdServices.h"
#include "lib/ads/AdsConfig.h"
#include "lib/ads/AppOpenAdManager.h"
#include "lib/ads/InterstitialAdManager.h"
#include "lib/ads/RewardedAdButton.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/localization/LocalizationTypes.h"
#include "tests/lib/ads/AdsFixture.h"
#include "tests/support/Recorder.h"

using namespace KestovaLib::Ads;
using Engine::Log;

namespace {

int Count(const Log::Capture& log, const std::string& prefix) {
    int n = 0;
    for (const auto& l : log.Lines())
        if (l.text.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST_F(AdsTest, ASecondInitializeDoesNothing) {
    Log::Capture log;
    // The version is the game's own, not one the library was built with.
    Engine::Application::SetVersion("4.2.7");
    AdsManager::Initialize();
    AdsManager::Initialize();
    AdsManager& m = AdsManager::Instance();
    Step();
    AdsManager::Initialize();

    int managers = 0;
    world->Rt().ForEachObject([&](Engine::GameObject& o) { managers += o.Name() == "__AdsManager"; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(net->initializeCalls, 1);
    EXPECT_EQ(Count(log, "app version: "), 1);
    EXPECT_EQ(Count(log, "app version: 4.2.7"), 1);
    EXPECT_TRUE(AdsManager::Initialized());
    // One subscription to the app-state notifier: one line per report.
    net->NotifyAppState(Sdk::Ads::AppState::Background);
    Step();
    EXPECT_EQ(Count(log, "AppStateChangedBackground"), 1);

    // The template's settings: debug ids, the 0.2 s delay, three test devices of 32 hex digits.
    EXPECT_TRUE(m.DebugMode());
    EXPECT_FLOAT_EQ(m.OpenAppAdsDelay(), 0.2f);
    ASSERT_EQ(net->GetRequestConfiguration().TestDeviceIds.size(), 3u);
    for (const auto& id : net->GetRequestConfiguration().TestDeviceIds) {
        EXPECT_EQ(id.size(), 32u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    }
    EXPECT_EQ(AdsManager::GetAdUnitId(AdType::Rewarded), "kvads-0000000000000000/1000000003");

    // It survives the next scene.
    world->Rt().LoadSceneFromText(R"({"objects":[]})", "next.json", 1);
    Step();
    EXPECT_EQ(&AdsManager::Instance(), &m);
}

struct IdCase {
    AdType type;
    bool debug;
    const char* expected;
};
class AdIds : public ::testing::TestWithParam<IdCase> {};
TEST_P(AdIds, ComeFromTheirHalfOfTheConfig) {
    AdsConfig c{"b", "i", "r", "o", "db", "di", "dr", "do"};
    EXPECT_EQ(c.GetAdId(GetParam().type, GetParam().debug), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, AdIds,
    ::testing::Values(IdCase{AdType::Banner, false, "b"}, IdCase{AdType::Interstitial, false, "i"},
                      IdCase{AdType::Rewarded, false, "r"}, IdCase{AdType::OpenApp, false, "o"},
                      IdCase{AdType::Banner, true, "db"}, IdCase{AdType::Interstitial, true, "di"},
                      IdCase{AdType::Rewarded, true, "dr"}, IdCase{AdType::OpenApp, true, "do"}));

TEST(AdIdsOutside, AnUnknownTypeIsNotImplemented) {
    AdsConfig c;
    try {
        c.GetAdId(static_cast<AdType>(7), false);
        FAIL();
    } catch (const NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "ad type not implemented");
    }
}

TEST_F(AdsTest, BeforeTheNetworkIsReadyRequestsAreRefusedAtOnce) {
    AdsManager& m = AdsManager::Instance();
    int raised = 0;
    m.OnRewardedAdShowed.Subscribe([&] { ++raised; });
    std::vector<RewardedAdStatus> got;
    m.ShowRewardedAd([&](RewardedAdStatus s) { got.push_back(s); });
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(got, std::vector<RewardedAdStatus>{RewardedAdStatus::Fail});
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
    EXPECT_FALSE(m.IsRewardedAdReady());
    EXPECT_FALSE(m.IsInterstitialReady());
    EXPECT_FLOAT_EQ(m.BannerHeightPixels(), 101.0f);
    m.ShowInterstitial();
    m.ShowGlobalBanner(Sdk::Ads::AdPosition::Top, true);
    m.HideGlobalBanner();
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
    EXPECT_EQ(net->BannerCount(), 0u);
}

TEST_F(AdsTest, AWatchedAdReachesTheCallerAfterHalfASecondAndASecondRequestFails) {
    AdsManager& m = Ready();
    ASSERT_TRUE(m.IsRewardedAdReady());
    int raised = 0;
    m.OnRewardedAdShowed.Subscribe([&] { ++raised; });
    std::vector<RewardedAdStatus> first, second;
    std::vector<bool> showingAtDelivery;
    m.ShowRewardedAd([&](RewardedAdStatus s) {
        first.push_back(s);
        showingAtDelivery.push_back(m.IsFullscreenContentShowing.Value());
    });
    EXPECT_TRUE(m.IsFullscreenContentShowing.Value());
    EXPECT_EQ(m.CurrentRewardedStatus(), RewardedAdStatus::Waiting);
    m.ShowRewardedAd([&](RewardedAdStatus s) { second.push_back(s); });  // while waiting
    EXPECT_EQ(second, std::vector<RewardedAdStatus>{RewardedAdStatus::Fail});

    auto ad = net->LastRewarded();
    ad->Open();
    ad->Earn();
    Step();  // the reward is recorded in this frame
    const double earnedAt = Engine::Time::TimeSinceStart();
    ad->Close();
    m.ShowRewardedAd([&](RewardedAdStatus s) { second.push_back(s); });  // while the result waits
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1], RewardedAdStatus::Fail);
    EXPECT_EQ(raised, 3);

    while (first.empty() && Engine::Time::TimeSinceStart() - earnedAt < 2) Step();
    ASSERT_EQ(first, std::vector<RewardedAdStatus>{RewardedAdStatus::Success});
    EXPECT_GE(Engine::Time::TimeSinceStart() - earnedAt, 0.5 - 1e-6);
    EXPECT_LT(Engine::Time::TimeSinceStart() - earnedAt, 0.5 + 2.5 / 60);
    EXPECT_EQ(showingAtDelivery, std::vector<bool>{true});
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());  // in the same step
    EXPECT_EQ(m.CurrentRewardedStatus(), RewardedAdStatus::None);
}

// How a showing ends, and what the game hears: a close without the reward is a Skip, and a reward
// once earned is never taken back by what follows.
struct EndCase {
    const char* name;
    std::vector<const char*> events;  // "earn", "close", "fail"
    RewardedAdStatus heard;
};
class RewardedEnds : public AdsTest, public ::testing::WithParamInterface<EndCase> {};
TEST_P(RewardedEnds, TheGameHearsOneOutcome) {
    AdsManager& m = Ready();
    std::vector<RewardedAdStatus> heard;
    m.ShowRewardedAd([&](RewardedAdStatus s) { heard.push_back(s); });
    auto ad = net->LastRewarded();
    for (const char* e : GetParam().events) {
        if (std::string(e) == "earn") ad->Earn();
        if (std::string(e) == "close") ad->Close();
        if (std::string(e) == "fail") ad->FailToOpen();
        Step();
    }
    Step(40);
    EXPECT_EQ(heard, std::vector<RewardedAdStatus>{GetParam().heard});
    // The next request is served again once the next ad has loaded.
    Step(2);
    EXPECT_TRUE(m.IsRewardedAdReady());
    std::vector<RewardedAdStatus> next;
    m.ShowRewardedAd([&](RewardedAdStatus s) { next.push_back(s); });
    EXPECT_EQ(m.CurrentRewardedStatus(), RewardedAdStatus::Waiting);
}
INSTANTIATE_TEST_SUITE_P(
    Table, RewardedEnds,
    ::testing::Values(EndCase{"Watched", {"earn", "close"}, RewardedAdStatus::Success},
                      EndCase{"ClosedEarly", {"close"}, RewardedAdStatus::Skip},
                      EndCase{"FailedToOpen", {"fail"}, RewardedAdStatus::Fail},
                      EndCase{"WatchedThenFailed", {"earn", "fail"}, RewardedAdStatus::Success},
                      EndCase{"CloseReportedBeforeTheReward", {"close", "earn"}, RewardedAdStatus::Success}),
    [](const auto& info) { return std::string(info.param.name); });

// Every result belongs to its own showing: an ad closed early that reports its reward only once
// the player has gone on to the next ad pays neither.
TEST_F(AdsTest, AnEarlierShowingsLateRewardNeverPaysTheNextOne) {
    AdsManager& m = Ready();
    std::vector<RewardedAdStatus> heard;
    auto listen = [&](RewardedAdStatus s) { heard.push_back(s); };
    m.ShowRewardedAd(listen);
    auto first = net->LastRewarded();
    first->Open();
    first->Close();
    for (int i = 0; i < 40; ++i) Step();  // the skip delivered, the next ad loaded
    ASSERT_EQ(heard, std::vector<RewardedAdStatus>{RewardedAdStatus::Skip});
    ASSERT_TRUE(m.IsRewardedAdReady());

    m.ShowRewardedAd(listen);
    auto second = net->LastRewarded();
    ASSERT_NE(first, second);
    second->Open();
    first->Earn();  // the first showing's reward, late
    Step();
    second->Close();  // the second one closed early
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(heard, (std::vector<RewardedAdStatus>{RewardedAdStatus::Skip, RewardedAdStatus::Skip}));
}

TEST_F(AdsTest, NoAdsModeAnswersSuccessWithoutAnAd) {
    AdsManager& m = Ready();
    m.SetNoAdsActive(true);
    int raised = 0;
    m.OnRewardedAdShowed.Subscribe([&] { ++raised; });
    std::vector<RewardedAdStatus> got;
    m.ShowRewardedAd([&](RewardedAdStatus s) { got.push_back(s); });
    EXPECT_EQ(got, std::vector<RewardedAdStatus>{RewardedAdStatus::Success});
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
    EXPECT_FALSE(net->LastRewarded()->shown);
}

TEST_F(AdsTest, ACallbackThatThrowsIsLoggedAndTheRequestEnds) {
    AdsManager& m = Ready();
    Log::Capture log;
    m.ShowRewardedAd([](RewardedAdStatus) { throw std::runtime_error("the shop is closed"); });
    net->LastRewarded()->Close();
    Step(40);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"the shop is closed"});
    EXPECT_EQ(m.CurrentRewardedStatus(), RewardedAdStatus::None);
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
}

TEST_F(AdsTest, AReturnToTheForegroundShowsAnAppOpenAdAfterTheDelay) {
    AdsManager& m = Ready();
    Step(2);  // the app-open ad has loaded
    ASSERT_TRUE(m.AppOpen()->IsAdAvailable());
    int raised = 0;
    m.OnOpenAppAdsShowed.Subscribe([&] { ++raised; });

    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step();
    const double back = Engine::Time::TimeSinceStart();
    while (!net->LastAppOpen()->shown && Engine::Time::TimeSinceStart() - back < 1) Step();
    EXPECT_GE(Engine::Time::TimeSinceStart() - back, 0.2 - 1e-6);
    EXPECT_LT(Engine::Time::TimeSinceStart() - back, 0.2 + 2.5 / 60);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m.IsFullscreenContentShowing.Value());
    net->LastAppOpen()->Open();
    net->LastAppOpen()->Close();
    Step(2);
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
}

TEST_F(AdsTest, SkipNextOpenAppAdDropsOneReturnAndABackgroundOnlyLogs) {
    AdsManager& m = Ready();
    Step(2);
    Log::Capture log;
    AdsManager::SkipNextOpenAppAd = true;
    net->NotifyAppState(Sdk::Ads::AppState::Background);
    Step(30);
    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step(30);
    EXPECT_FALSE(net->LastAppOpen()->shown);
    EXPECT_FALSE(AdsManager::SkipNextOpenAppAd);
    EXPECT_TRUE(log.Contains("AppStateChangedBackground"));
    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step(30);
    EXPECT_TRUE(net->LastAppOpen()->shown);
    (void)m;
}

// A return while a rewarded ad is on screen shows no app-open ad: the screen stays taken until the
// rewarded ad ends, and the app-open ad waits, loaded, for the next return.
TEST_F(AdsTest, AReturnDuringARewardedAdLeavesTheScreenTakenAndTheAppOpenAdLoaded) {
    AdsManager& m = Ready();
    ASSERT_TRUE(m.AppOpen()->IsAdAvailable());
    m.ShowRewardedAd(nullptr);
    auto rewarded = net->LastRewarded();
    rewarded->Open();
    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step(30);
    EXPECT_TRUE(m.IsFullscreenContentShowing.Value());
    EXPECT_FALSE(net->LastAppOpen()->shown);
    EXPECT_TRUE(m.AppOpen()->IsAdAvailable());
    rewarded->Close();
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step(30);
    EXPECT_TRUE(net->LastAppOpen()->shown);
    EXPECT_TRUE(m.IsFullscreenContentShowing.Value());
}

TEST_F(AdsTest, WithoutAnAppOpenAdTheAttemptStillEndsInTheSameFrame) {
    net->appOpen.fill = false;
    AdsManager& m = Ready();
    std::vector<std::pair<bool, long long>> changes;
    m.IsFullscreenContentShowing.OnChanged.Subscribe(
        [&](bool v) { changes.emplace_back(v, static_cast<long long>(Engine::Time::FrameCount())); });
    int raised = 0;
    m.OnOpenAppAdsShowed.Subscribe([&] { ++raised; });
    net->NotifyAppState(Sdk::Ads::AppState::Foreground);
    Step(30);
    EXPECT_EQ(raised, 1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].first);
    EXPECT_FALSE(changes[1].first);
    EXPECT_EQ(changes[0].second, changes[1].second);
}

TEST_F(AdsTest, AForegroundBeforeTheNetworkIsReadyShowsNothing) {
    AdsManager& m = AdsManager::Instance();
    int raised = 0;
    m.OnOpenAppAdsShowed.Subscribe([&] { ++raised; });
    net->AppStateChanged.Raise(Sdk::Ads::AppState::Foreground);  // before initialization completes
    world->RunFrames(30);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
}

TEST_F(AdsTest, TheOncePerSessionInterstitialIsSpentByTheFirstCall) {
    net->interstitial.fill = false;
    AdsManager& m = Ready();
    Log::Capture log;
    m.ShowInterstitialOncePerSession();  // no ad: the chance is spent anyway
    net->interstitial.fill = true;
    for (int i = 0; i < 100; ++i) Step(1, 1.0f / 30);  // the retry, 2 s later, has loaded one
    ASSERT_TRUE(m.IsInterstitialReady());
    m.ShowInterstitialOncePerSession();
    EXPECT_FALSE(net->LastInterstitial()->shown);
    EXPECT_EQ(Count(log, "Interstitial ad is not ready yet."), 1);
    m.ShowInterstitial();
    EXPECT_TRUE(net->LastInterstitial()->shown);
    EXPECT_TRUE(m.IsFullscreenContentShowing.Value());
    net->LastInterstitial()->Close();
    Step(2);
    EXPECT_FALSE(m.IsFullscreenContentShowing.Value());
}

}  // namespace

// Another game's rewarded-ad button: pressable only while an ad is ready, a watched ad runs the
// scene's reward calls once, a skipped one nothing, and a reward still lands after its screen went.
TEST_F(AdsTest, ARewardedAdButtonPaysWatchedAdsOnlyAndEvenAfterItsScreenWent) {
    using Engine::Testing::Recorder;
    Recorder::Reset();
    world->Rt().LoadSceneFromText(R"({"objects":[
      {"name":"Wallet","components":[{"type":"Recorder"}]},
      {"name":"Watch","components":[{"type":"Image"},{"type":"Button"},
        {"type":"RewardedAdButton","OnRewarded":[{"target":"Wallet","op":"Take","arg":10000}]}]}]})",
                                  "button.json", 1);
    Step();
    auto& button = *world->Find("Watch").GetComponent<Engine::Button>();
    auto& offer = *world->Find("Watch").GetComponent<RewardedAdButton>();
    std::vector<RewardedAdStatus> finished;
    int rewarded = 0;
    offer.Finished.Subscribe([&](RewardedAdStatus s) { finished.push_back(s); });
    offer.Rewarded.Subscribe([&] { ++rewarded; });
    EXPECT_FALSE(button.interactable);  // the manager it created has no ad yet
    auto press = [&](const std::vector<const char*>& events) {
        Step(3);
        ASSERT_TRUE(button.interactable);
        button.Click();
        auto ad = net->LastRewarded();
        for (const char* e : events) {
            if (std::string(e) == "earn") ad->Earn();
            if (std::string(e) == "close") ad->Close();
            if (std::string(e) == "leave") Engine::DestroyImmediate(&world->Find("Watch"));
            Step();
        }
        Step(40);
    };
    press({"earn", "close"});
    EXPECT_EQ(Recorder::CountOf("Wallet.Take10000"), 1);
    press({"close"});
    EXPECT_EQ(Recorder::CountOf("Wallet.Take10000"), 1);
    EXPECT_EQ(finished, (std::vector<RewardedAdStatus>{RewardedAdStatus::Success, RewardedAdStatus::Skip}));
    EXPECT_EQ(rewarded, 1);
    press({"earn", "leave", "close"});
    EXPECT_EQ(Recorder::CountOf("Wallet.Take10000"), 2);
}

// The ad services of another game: the network it picked stands behind the seam for as long as
// they live, hears every move to the background and back, and its texts follow the language.
TEST_F(AdsTest, TheAdServicesInstallTheNetworkFeedItFocusAndFollowTheLanguage) {
    Sdk::Ads::AdNetwork::Install(nullptr);
    KestovaLib::Scripts::Localization::RegisterLocalizationTypes();
    std::vector<std::string> told, states;
    std::uint64_t token = 0;
    {
        KestovaLib::Ads::AdServices services(world->Rt(), net, nullptr,
                                             [&](const std::string& code) { told.push_back(code); });
        EXPECT_EQ(Sdk::Ads::AdNetwork::Installed(), net);
        token = net->AppStateChanged.Add([&](Sdk::Ads::AppState s) {
            states.push_back(s == Sdk::Ads::AppState::Foreground ? "foreground" : "background");
        });
        Step();
        EXPECT_TRUE(told.empty());  // no language yet: the network keeps its own
        using KestovaLib::Scripts::Localization::LocalizationManager;
        LocalizationManager::Initialize();
        Step();
        LocalizationManager::SetCurrentLanguage("Russian");
        Step(2);
        LocalizationManager::SetCurrentLanguage("Russian");
        Step();
        EXPECT_EQ(told, (std::vector<std::string>{"en", "ru"}));
        Engine::Application::FeedFocus(false);
        Engine::Application::FeedFocus(true);
        Step();
        EXPECT_EQ(states, (std::vector<std::string>{"background", "foreground"}));
        LocalizationManager::ResetStatics();
    }
    EXPECT_EQ(Sdk::Ads::AdNetwork::Installed(), nullptr);
    Engine::Application::FeedFocus(false);  // nobody is told any more
    Step();
    EXPECT_EQ(states.size(), 2u);
    net->AppStateChanged.Remove(token);
}
