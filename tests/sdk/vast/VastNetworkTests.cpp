// The VAST network end to end against the test ad server: loads through real requests, showings
// moved by the test, and every tracker's hit checked on the server — which ones, in what order,
// with what macros.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "sdk/vast/VastAdNetwork.h"
#include "tests/support/TestAdServer.h"

using namespace Sdk::Vast;
namespace Ads = Sdk::Ads;

namespace {

const std::string Folder = std::string(SC_TEST_DATA_DIR) + "/vast";
const std::string TcString = "CQAbCdEQAbCdEAHABBENBJFgAP_gAAAAAAAAAAAAAAAA";

template <class Ad>
struct Answer {
    std::mutex m;
    std::shared_ptr<Ad> ad;
    std::optional<Ads::AdError> error;
    int calls = 0;
    Ads::LoadCallback<Ad> Callback() {
        return [this](std::shared_ptr<Ad> a, std::optional<Ads::AdError> e) {
            std::lock_guard lock(m);
            ++calls;
            ad = std::move(a);
            error = std::move(e);
        };
    }
};

std::string PathOf(const std::string& hit) { return hit.substr(0, hit.find('?')); }

std::vector<std::string> Paths(const std::vector<std::string>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(PathOf(h));
    return out;
}

struct VastNetworkTest : ::testing::Test {
    TestAdServer server{Folder};
    Engine::Log::Capture log;

    std::shared_ptr<VastAdNetwork> Network(const std::string& rewardedTag, double timeout = 5) {
        VastSettings s;
        s.rewardedTag = rewardedTag;
        s.interstitialTag = rewardedTag;
        s.limits.timeoutSeconds = timeout;
        s.media = {1080, 1920};
        return std::make_shared<VastAdNetwork>(s);
    }

    template <class Ad>
    void Load(VastAdNetwork& net, Answer<Ad>& answer);
};

template <>
void VastNetworkTest::Load(VastAdNetwork& net, Answer<Ads::RewardedAd>& a) {
    net.LoadRewardedAd("unit-r", {}, a.Callback());
    net.WaitIdle();
}
template <>
void VastNetworkTest::Load(VastAdNetwork& net, Answer<Ads::InterstitialAd>& a) {
    net.LoadInterstitialAd("unit-i", {}, a.Callback());
    net.WaitIdle();
}

}  // namespace

TEST_F(VastNetworkTest, ARewardedAdFromAWrapperChainPaysOnCompleteAndEveryTrackerFiresOnceInOrder) {
    auto net = Network(server.Url("/vast/wrapper-3.0.xml?cb=[CACHEBUSTING]"));
    net->SetPrivacy(true, TcString);
    Answer<Ads::RewardedAd> a;
    Load(*net, a);
    ASSERT_TRUE(a.ad) << (a.error ? a.error->ToString() : "");
    EXPECT_EQ(a.ad->GetResponseInfo()->GetMediationAdapterClassName(), "VastAdNetwork");
    // The tag went out with its macros filled and the consent answer.
    const std::string tag = server.Requests().at(0);
    EXPECT_EQ(tag.find("[CACHEBUSTING]"), std::string::npos) << tag;
    EXPECT_NE(tag.find("&gdpr=1&gdpr_consent=" + TcString), std::string::npos) << tag;

    std::vector<std::string> events;
    int rewards = 0;
    a.ad->OnAdFullScreenContentOpened += [&] { events.push_back("opened"); };
    a.ad->OnAdImpressionRecorded += [&] { events.push_back("impression"); };
    a.ad->OnAdFullScreenContentClosed += [&] { events.push_back("closed"); };
    a.ad->Show([&](Ads::Reward) { ++rewards; });
    EXPECT_TRUE(events.empty());  // never inside the call
    net->Advance(0);
    EXPECT_EQ(net->State().showing, "rewarded");
    EXPECT_EQ(net->State().media, server.Url("/media/ad-720.mp4"));
    for (int s = 0; s < 9; ++s) net->Advance(1);
    EXPECT_EQ(rewards, 0);  // nine seconds of ten: not yet
    net->Advance(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(net->State().rewardEarned);
    net->Advance(1);
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(net->TapClose());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "closed"}));

    const std::vector<std::string> expected = {
        "w1-impression", "w2-impression", "impression",    "impression2",      "creativeView", "start",
        "w1-start",      "progress2s",    "firstQuartile", "w2-firstQuartile", "w1-half",      "midpoint",
        "thirdQuartile", "complete",      "w1-complete",   "closeLinear"};
    ASSERT_TRUE(server.WaitForHits(expected.size()));
    net->WaitIdle();
    const auto hits = server.Hits();
    EXPECT_EQ(Paths(hits), expected);
    // The macros of the impression and of the start, as the server received them.
    const std::string& impression = hits.at(2);
    EXPECT_NE(impression.find("&gdpr=1&gdpr_consent=" + TcString), std::string::npos) << impression;
    EXPECT_EQ(impression.find('['), std::string::npos) << impression;
    EXPECT_NE(impression.find("ts=20"), std::string::npos) << impression;
    EXPECT_NE(hits.at(5).find("playhead=00%3A00%3A00.000"), std::string::npos) << hits.at(5);
}

TEST_F(VastNetworkTest, FailuresReachTheChainsErrorTrackersWithTheirCodesAndAreNoFill) {
    const struct {
        const char* tag;
        std::vector<std::string> hits;
    } cases[] = {
        {"/vast/wrapper-to-empty.xml", {"we-error?code=303", "empty-error?code=303"}},
        {"/vast/wrapper-unreachable.xml", {"wu-error?code=301"}},
        {"/vast/wrapper-to-bad-xml.xml", {"wx-error?code=100"}},
        {"/vast/wrapper-loop.xml", {"loop-error?code=302"}},
        {"/vast/no-playable-media.xml", {"np-error?code=403"}},
        {"/vast/empty-3.0.xml", {"empty-error?code=303"}},
        {"/vast/media-missing.xml", {"mm-error?code=401"}},
        {"/vast/media-broken.xml", {"mb-error?code=405"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        TestAdServer fresh(Folder);
        VastSettings s;
        s.rewardedTag = fresh.Url(c.tag);
        auto net = std::make_shared<VastAdNetwork>(s);
        Answer<Ads::RewardedAd> a;
        net->LoadRewardedAd("unit", {}, a.Callback());
        net->WaitIdle();
        EXPECT_EQ(a.calls, 1);
        EXPECT_FALSE(a.ad);
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->GetCode(), Ads::AdError::NoFill);
        fresh.WaitForHits(c.hits.size(), 2);
        std::vector<std::string> hits = fresh.Hits();
        for (auto& h : hits) h = h.substr(0, h.find("&asset"));
        EXPECT_EQ(hits, c.hits);
    }
}

TEST_F(VastNetworkTest, AServerThatHangsCutsOffOrFloodsIsNoFillInTime) {
    const struct {
        const char* path;
        int code;
    } cases[] = {
        {"/hang", Ads::AdError::NetworkError},
        {"/cut", Ads::AdError::NetworkError},
        {"/big", Ads::AdError::NetworkError},
        {"/vast/does-not-exist.xml", Ads::AdError::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto net = Network(server.Url(c.path), 0.5);
        Answer<Ads::RewardedAd> a;
        const auto start = std::chrono::steady_clock::now();
        Load(*net, a);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_FALSE(a.ad);
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->GetCode(), c.code);
    }
    // Redirects are followed; other schemes are never asked.
    auto redirected = Network(server.Url("/redirect/inline-2.0.xml"));
    Answer<Ads::RewardedAd> r;
    Load(*redirected, r);
    EXPECT_TRUE(r.ad);
    const std::size_t before = server.Requests().size();
    for (const char* tag : {"file:///etc/passwd", "ftp://127.0.0.1/x", ""}) {
        auto net = Network(tag);
        Answer<Ads::RewardedAd> a;
        Load(*net, a);
        EXPECT_FALSE(a.ad) << tag;
    }
    EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(VastNetworkTest, TheBackgroundPausesTheShowingAndAnEarlyCloseEarnsNothing) {
    auto net = Network(server.Url("/vast/inline-4.2.xml"));
    Answer<Ads::RewardedAd> a;
    Load(*net, a);
    ASSERT_TRUE(a.ad);
    int rewards = 0;
    a.ad->Show([&](Ads::Reward) { ++rewards; });
    net->Advance(0);
    net->Advance(1);
    net->NotifyAppState(Ads::AppState::Background);
    net->Advance(0);
    for (int i = 0; i < 20; ++i) net->Advance(1);  // twenty seconds away: the ad does not run
    EXPECT_DOUBLE_EQ(net->State().position, 1.0);
    EXPECT_TRUE(net->State().paused);
    net->NotifyAppState(Ads::AppState::Foreground);
    net->Advance(0);
    net->Advance(5);  // six seconds of ten, past the skip offset
    ASSERT_TRUE(net->TapClose());
    EXPECT_EQ(rewards, 0);
    ASSERT_TRUE(server.WaitForHits(9));
    net->WaitIdle();
    EXPECT_EQ(Paths(server.Hits()),
              (std::vector<std::string>{"impression", "impression2", "creativeView", "start", "pause",
                                        "resume", "progress2s", "firstQuartile", "midpoint", "skip"}));
    // Shown once: a second show fails to open, and nothing more is sent.
    std::optional<Ads::AdError> failed;
    a.ad->OnAdFullScreenContentFailed += [&](Ads::AdError e) { failed = e; };
    a.ad->Show([](Ads::Reward) {});
    net->Advance(0);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->GetCode(), Ads::AdError::AlreadyUsed);
}

TEST_F(VastNetworkTest, InterstitialsCloseAfterThreeSecondsAndAStillImageServesOne) {
    for (const char* tag : {"/vast/inline-2.0.xml", "/vast/nonlinear-4.0.xml"}) {
        SCOPED_TRACE(tag);
        TestAdServer fresh(Folder);
        auto net = std::make_shared<VastAdNetwork>(VastSettings{.interstitialTag = fresh.Url(tag)});
        Answer<Ads::InterstitialAd> a;
        Load(*net, a);
        ASSERT_TRUE(a.ad);
        int clicks = 0;
        a.ad->OnAdClicked += [&] { ++clicks; };
        a.ad->Show();
        net->Advance(0);
        if (tag == std::string("/vast/nonlinear-4.0.xml")) {
            // The still image itself shows, in place of the ad's title.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (net->State().videoWidth == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                net->Advance(0);
            }
            EXPECT_EQ(net->State().videoWidth, 300);
            EXPECT_EQ(net->State().videoHeight, 250);
        }
        net->Advance(2.9);
        EXPECT_FALSE(net->State().closeVisible);
        EXPECT_FALSE(net->TapClose());
        EXPECT_TRUE(net->TapAd());  // the click goes to its address and its click tracker
        net->Advance(0.2);
        EXPECT_TRUE(net->State().closeVisible);
        EXPECT_TRUE(net->TapClose());
        EXPECT_EQ(clicks, 1);
        net->WaitIdle();
        const auto paths = Paths(fresh.Hits());
        EXPECT_NE(std::find(paths.begin(), paths.end(),
                            tag == std::string("/vast/inline-2.0.xml") ? "click" : "nl-click"),
                  paths.end());
    }
    // A rewarded ad needs a video: a still image is no fill for it.
    auto net = Network(server.Url("/vast/nonlinear-4.0.xml"));
    Answer<Ads::RewardedAd> r;
    Load(*net, r);
    EXPECT_FALSE(r.ad);
    // The picture comes with the ad: one that does not come or does not decode is its kind's
    // standard error, and no fill.
    const struct {
        const char* kind;
        const char* image;
        const char* hit;
    } stills[] = {{"NonLinear", "/media/missing.png", "s-error?code=502"},
                  {"NonLinear", "/media/broken.mp4", "s-error?code=503"},
                  {"Companion", "/media/missing.png", "s-error?code=603"}};
    for (const auto& c : stills) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.image);
        TestAdServer fresh(Folder);
        const std::string kind = c.kind;
        const std::string resource =
            "<" + kind + " width=\"300\" height=\"250\"><StaticResource creativeType=\"image/png\">" +
            fresh.Url(c.image) + "</StaticResource></" + kind + ">";
        fresh.Route(
            "/vast/still.xml",
            "<VAST version=\"4.0\"><Ad id=\"s\"><InLine><AdSystem>T</AdSystem><AdTitle>T</AdTitle><Error>" +
                fresh.Url("/track/s-error?code=[ERRORCODE]") + "</Error><Creatives><Creative><" + kind +
                "Ads>" + resource + "</" + kind + "Ads></Creative></Creatives></InLine></Ad></VAST>");
        auto still =
            std::make_shared<VastAdNetwork>(VastSettings{.interstitialTag = fresh.Url("/vast/still.xml")});
        Answer<Ads::InterstitialAd> i;
        Load(*still, i);
        EXPECT_FALSE(i.ad);
        fresh.WaitForHits(1, 2);
        std::vector<std::string> hits = fresh.Hits();
        for (auto& h : hits) h = h.substr(0, h.find("&asset"));
        EXPECT_EQ(hits, std::vector<std::string>{c.hit});
    }
}

TEST_F(VastNetworkTest, TheCreativeComesWithTheAdAndItsPicturesDecodeWhileItPlays) {
    for (const char* type : {"video/mp4", "video/webm"}) {
        SCOPED_TRACE(type);
        VastSettings s;
        s.rewardedTag = server.Url("/vast/inline-4.2.xml");
        s.media.types = {type};
        s.media.screenWidth = 160;  // pictures fitted within 160 x 90
        s.media.screenHeight = 90;
        auto net = std::make_shared<VastAdNetwork>(s);
        Answer<Ads::RewardedAd> a;
        Load(*net, a);
        ASSERT_TRUE(a.ad);
        const auto requests = server.Requests();
        a.ad->Show([](Ads::Reward) {});
        net->Advance(0);
        // The nearest file to the small screen, fetched with the load, before the ad was offered.
        EXPECT_EQ(net->State().media,
                  server.Url(std::string(type) == "video/mp4" ? "/media/ad-360.mp4" : "/media/ad-720.webm"));
        EXPECT_NE(
            std::find(requests.begin(), requests.end(), net->State().media.substr(server.Url("").size())),
            requests.end());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (net->State().videoWidth == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            net->Advance(0.05);
        }
        EXPECT_EQ(net->State().videoWidth, 160);
        EXPECT_EQ(net->State().videoHeight, 90);
        net->Advance(6);
        EXPECT_TRUE(net->TapClose());
        EXPECT_EQ(net->State().videoWidth, 0);
    }
}

TEST_F(VastNetworkTest, APodPlaysItsAdsInOrderInOneShowingAndPaysAtTheEndOfTheLast) {
    auto net = Network(server.Url("/vast/pod-4.1.xml"));
    Answer<Ads::RewardedAd> a;
    Load(*net, a);
    ASSERT_TRUE(a.ad);
    int rewards = 0, closes = 0;
    a.ad->OnAdFullScreenContentClosed += [&] { ++closes; };
    a.ad->Show([&](Ads::Reward) { ++rewards; });
    net->Advance(0);
    // Three ads of 6 s each, in their sequence; the stand-alone ad beside them is not played.
    for (int ad = 1; ad <= 3; ++ad) {
        SCOPED_TRACE(ad);
        EXPECT_EQ(net->State().podPosition, ad);
        EXPECT_EQ(net->State().podLength, 3);
        EXPECT_EQ(net->State().media, server.Url(ad == 2 ? "/media/ad-360.webm" : "/media/ad-360.mp4"));
        EXPECT_FALSE(net->State().rewardEarned);
        EXPECT_EQ(rewards, 0);
        net->Advance(3);
        net->Advance(3.1);
    }
    EXPECT_EQ(net->State().podPosition, 3);
    EXPECT_TRUE(net->State().rewardEarned);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(net->TapClose());
    EXPECT_EQ(closes, 1);
    net->WaitIdle();
    ASSERT_TRUE(server.WaitForHits(3));
    EXPECT_EQ(Paths(server.Hits()), (std::vector<std::string>{"pod1", "pod2", "pod3"}));

    // Closed in the middle of the pod: nothing is paid, and the ads after it are never shown.
    TestAdServer fresh(Folder);
    auto early = Network(fresh.Url("/vast/pod-4.1.xml"));
    Answer<Ads::RewardedAd> b;
    Load(*early, b);
    ASSERT_TRUE(b.ad);
    b.ad->Show([&](Ads::Reward) { ++rewards; });
    early->Advance(0);
    early->Advance(6.1);
    EXPECT_EQ(early->State().podPosition, 2);
    EXPECT_TRUE(early->TapClose());
    early->Advance(10);
    early->WaitIdle();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Paths(fresh.Hits()), (std::vector<std::string>{"pod1", "pod2"}));
}
