// What every ad network behind the library's seam must do, run against each of them: the tests'
// fake, the simulated network and the VAST network (against the test ad server). A new network
// joins by adding a driver below; the suite is its checklist. Each driver plays the network's
// outside world: it lets answers arrive (`Settle`), lets the player watch (`Watch`) and close.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/vast/VastAdNetwork.h"
#include "tests/lib/ads/FakeAdNetwork.h"
#include "tests/support/TestAdServer.h"

using namespace Sdk::Ads;

namespace {

// The tests reach a network only through this interface and never sleep: time passes when a
// driver's methods move it. One Settle must be enough to bring in the answer to a load or the
// opening of a shown ad.
class Driver {
public:
    virtual ~Driver() = default;
    virtual AdNetwork& Network() = 0;
    virtual void SetFill(bool fill) = 0;  // for the loads that follow, every full-screen format
    virtual void Settle() = 0;            // what is due arrives
    virtual void Watch(double seconds) = 0;
    virtual bool Close() = 0;                   // the player's tap on the close control
    virtual double RewardedLength() const = 0;  // seconds of watching until the reward
};

class FakeDriver final : public Driver {
public:
    AdNetwork& Network() override { return _net; }
    void SetFill(bool fill) override {
        _net.interstitial.fill = _net.rewarded.fill = _net.appOpen.fill = fill;
    }
    // Delivers the queued callbacks first, then looks at the latest ad of each format. An ad
    // already in _opened is skipped, so repeated calls open it once.
    void Settle() override {
        _net.queue.Flush();
        // The fake has no screen: a shown ad opens here, as a network's overlay would.
        if (auto r = _net.LastRewarded(); r && r->shown && !_opened.count(r.get())) Open(r);
        if (auto i = _net.LastInterstitial(); i && i->shown && !_opened.count(i.get())) Open(i);
        if (auto a = _net.LastAppOpen(); a && a->shown && !_opened.count(a.get())) Open(a);
    }
    // Settles first, so an ad shown just before is open before its time counts. The seconds add up
    // over several calls and start again at 0 with the next opening, and _earned keeps the reward
    // to one per showing.
    void Watch(double seconds) override {
        Settle();
        _watched += seconds;
        if (auto r = _net.LastRewarded();
            r && _showing == r.get() && _watched >= RewardedLength() && !_earned) {
            _earned = true;
            r->Earn();
        }
    }
    // Once _showing is cleared, a second close returns false and later watching can no longer earn
    // a reward.
    bool Close() override {
        if (!_showing) return false;
        _close();
        _showing = nullptr;
        return true;
    }
    double RewardedLength() const override { return 5; }

private:
    template <class A>
    void Open(const std::shared_ptr<A>& ad) {
        // Recorded before the destroyed check, so an ad destroyed before it could open is passed
        // over for good and never reaches the screen.
        _opened.insert({ad.get(), true});
        if (ad->destroyed) return;
        _showing = ad.get();
        _watched = 0;
        _earned = false;
        // The closure holds a shared pointer, which keeps the ad alive for its close even if the
        // test has let go of it.
        _close = [ad] { ad->Close(); };
        ad->Open();
    }
    FakeAds::FakeNetwork _net;
    std::map<const void*, bool> _opened;
    const void* _showing = nullptr;
    std::function<void()> _close;
    double _watched = 0;
    bool _earned = false;
};

class SimulatedDriver final : public Driver {
public:
    SimulatedDriver() {
        SimulatedAdSettings s;
        // With manual callbacks nothing arrives until the driver steps the network, and equal
        // bounds make the latency a fixed 0.1 s. This is what makes the runs repeatable.
        s.thread = CallbackThread::Manual;
        s.latencyMin = s.latencyMax = 0.1;
        _net = std::make_shared<SimulatedAdNetwork>(s);
    }
    AdNetwork& Network() override { return *_net; }
    void SetFill(bool fill) override {
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
            // Works on a copy of the format's current settings, so only the fill changes and the
            // rest is handed back as it was.
            FormatSettings fs = _net->Settings().For(f);
            fs.fill = fill;
            _net->SetFormat(f, fs);
        }
    }
    void Settle() override {
        // 0.2 s is more than the fixed latency of 0.1 s, so a pending answer falls due. The step
        // after it then runs the callbacks, which is why the order matters.
        _net->Advance(0.2);
        _net->MainThreadStep();
    }
    void Watch(double seconds) override {
        // Moves in half-second steps with a shorter last one: 4.7 s is nine steps of 0.5 and one
        // of 0.2. The 1e-9 keeps rounding from adding a tiny extra step.
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            _net->Advance(std::min(0.5, seconds - t));
            _net->MainThreadStep();
        }
    }
    bool Close() override {
        const bool closed = _net->TapClose();
        // Lets the closed event arrive before returning, because tests read the events right after
        // the close.
        Settle();
        return closed;
    }
    double RewardedLength() const override { return _net->Settings().rewardedCountdown; }

private:
    std::shared_ptr<SimulatedAdNetwork> _net;
};

class VastDriver final : public Driver {
public:
    VastDriver() : _server(std::string(SC_TEST_DATA_DIR) + "/vast") {
        _net = std::make_shared<Sdk::Vast::VastAdNetwork>();
        // Tests that never call SetFill expect ads, so the tags start out pointing at a filled
        // response.
        SetFill(true);
    }
    AdNetwork& Network() override { return *_net; }
    void SetFill(bool fill) override {
        const std::string tag = _server.Url(fill ? "/vast/inline-2.0.xml" : "/vast/empty-3.0.xml");
        for (auto f :
             {Sdk::Vast::Format::Interstitial, Sdk::Vast::Format::Rewarded, Sdk::Vast::Format::AppOpen})
            _net->SetTag(f, tag);
    }
    void Settle() override {
        // Waits for the outstanding work, delivers its results with a step of zero length so no
        // watching time is added, then waits for whatever that step set off.
        _net->WaitIdle();
        _net->Advance(0);
        _net->WaitIdle();
    }
    void Watch(double seconds) override {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) _net->Advance(std::min(0.5, seconds - t));
    }
    bool Close() override {
        const bool closed = _net->TapClose();
        Settle();
        return closed;
    }
    double RewardedLength() const override { return 15; }  // the creative's duration

private:
    // Declared before the network, so it is destroyed after the driver's hold on the network is
    // released.
    TestAdServer _server;
    std::shared_ptr<Sdk::Vast::VastAdNetwork> _net;
};

using Make = std::unique_ptr<Driver> (*)();

// The factory is a plain function pointer, so each test can build its own fresh driver and no
// state passes between tests.
struct Networks {
    const char* name;
    Make make;
};

template <class Ad>
struct Answer {
    // An answer may come on another thread, so the callback and the counter share this lock.
    std::mutex m;
    int calls = 0;
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error;
    LoadCallback<Ad> Callback() {
        // The callback points back at this object, which must stay in place until the answer has
        // come. A second answer would overwrite the first, but the count would show it.
        return [this](std::shared_ptr<Ad> a, std::optional<AdError> e) {
            std::lock_guard lock(m);
            ++calls;
            ad = std::move(a);
            error = std::move(e);
        };
    }
    int Calls() {
        std::lock_guard lock(m);
        return calls;
    }
};

// The events of one ad, in order (any thread).
struct Trail {
    std::mutex m;
    std::vector<std::string> events;
    void Add(std::string e) {
        std::lock_guard lock(m);
        events.push_back(std::move(e));
    }
    // Returns a copy, so the caller compares it without holding the lock while more events may
    // arrive.
    std::vector<std::string> Get() {
        std::lock_guard lock(m);
        return events;
    }
    // Call this before Show, or the early events are missed. The handlers keep a pointer to this
    // trail.
    void Follow(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened += [this] { Add("opened"); };
        ad.OnAdImpressionRecorded += [this] { Add("impression"); };
        ad.OnAdFullScreenContentClosed += [this] { Add("closed"); };
        ad.OnAdFullScreenContentFailed += [this](AdError) { Add("failed"); };
    }
};

class AdNetworkContract : public ::testing::TestWithParam<Networks> {
protected:
    void SetUp() override { d = GetParam().make(); }
    // Checks that one Settle brought exactly one answer. The result is null when the load failed,
    // so callers assert on it before use.
    std::shared_ptr<RewardedAd> LoadRewarded() {
        Answer<RewardedAd> a;
        d->Network().LoadRewardedAd("unit-r", {}, a.Callback());
        d->Settle();
        EXPECT_EQ(a.Calls(), 1);
        return a.ad;
    }
    std::unique_ptr<Driver> d;
};

}  // namespace

TEST_P(AdNetworkContract, ALoadAnswersOnceLaterWithAnAdOrAnError) {
    // Both outcomes run on the same driver, which also shows that a change of fill applies to the
    // loads that follow it.
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        d->SetFill(fill);
        Answer<InterstitialAd> i;
        Answer<RewardedAd> r;
        Answer<AppOpenAd> o;
        // All three formats are requested before the single Settle, so the loads are pending side
        // by side.
        d->Network().LoadInterstitialAd("unit-i", {}, i.Callback());
        d->Network().LoadRewardedAd("unit-r", {}, r.Callback());
        d->Network().LoadAppOpenAd("unit-o", Engine::ScreenOrientation::Portrait, {}, o.Callback());
        d->Settle();
        EXPECT_EQ(i.Calls() + r.Calls() + o.Calls(), 3);
        // The casts to the common base let one loop check every format, and a missing ad stays
        // null through them.
        for (FullScreenAd* ad :
             {static_cast<FullScreenAd*>(i.ad.get()), static_cast<FullScreenAd*>(r.ad.get()),
              static_cast<FullScreenAd*>(o.ad.get())}) {
            EXPECT_EQ(ad != nullptr, fill);
            if (ad) {
                EXPECT_TRUE(ad->CanShowAd());
                EXPECT_TRUE(ad->GetResponseInfo());
            }
        }
        for (const auto* e : {&i.error, &r.error, &o.error}) {
            // Together with the check above, this means a load gives an ad or an error, never both
            // and never neither.
            EXPECT_EQ(e->has_value(), !fill);
            if (e->has_value()) {
                EXPECT_FALSE((*e)->GetMessage().empty());
            }
        }
    }
}

TEST_P(AdNetworkContract, AShowingOpensRecordsItsImpressionAndClosesOnTheClose) {
    std::shared_ptr<RewardedAd> ad = LoadRewarded();
    ASSERT_TRUE(ad);
    Trail t;
    t.Follow(*ad);
    // The reward goes into the same trail as the events, so its place is checked too: after the
    // impression and before the close.
    ad->Show([&](Reward) { t.Add("reward"); });
    EXPECT_TRUE(t.Get().empty());  // never inside the call
    // Showing uses the ad up at once, even before it has opened.
    EXPECT_FALSE(ad->CanShowAd());
    d->Settle();
    EXPECT_EQ(t.Get(), (std::vector<std::string>{"opened", "impression"}));
    d->Watch(d->RewardedLength() + 0.5);
    ASSERT_TRUE(d->Close());
    EXPECT_EQ(t.Get(), (std::vector<std::string>{"opened", "impression", "reward", "closed"}));
    EXPECT_FALSE(d->Close());  // nothing left on screen
}

TEST_P(AdNetworkContract, ARewardIsEarnedOnlyByWatchingToTheEnd) {
    std::shared_ptr<RewardedAd> ad = LoadRewarded();
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](Reward r) {
        EXPECT_GT(r.Amount, 0);
        ++rewards;
    });
    d->Settle();
    // Stops one second short, for example 14 s of 15. The 5 s watched after the close would
    // complete the length if time still counted then, so the check at the end covers both.
    d->Watch(d->RewardedLength() - 1);
    ASSERT_TRUE(d->Close());
    d->Watch(5);
    EXPECT_EQ(rewards, 0);
}

TEST_P(AdNetworkContract, ABackgroundIsReportedLaterAndADestroyedAdStaysSilent) {
    std::mutex m;
    std::vector<AppState> states;
    d->Network().AppStateChanged += [&](AppState s) {
        std::lock_guard lock(m);
        states.push_back(s);
    };
    // Both changes are sent before anything settles, so they must be queued in order and neither
    // may be dropped or merged.
    d->Network().NotifyAppState(AppState::Background);
    d->Network().NotifyAppState(AppState::Foreground);
    d->Settle();
    {
        std::lock_guard lock(m);
        EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    }
    std::shared_ptr<RewardedAd> ad = LoadRewarded();
    ASSERT_TRUE(ad);
    Trail t;
    t.Follow(*ad);
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
    // Showing a destroyed ad must not open it or earn a reward, even after its full length has
    // passed. An empty trail passes as well, and the result of Close is ignored because nothing
    // need be on screen.
    ad->Show([&](Reward) { t.Add("reward"); });
    d->Settle();
    d->Watch(d->RewardedLength() + 1);
    d->Close();
    for (const std::string& e : t.Get()) EXPECT_EQ(e, "failed");  // at most a failure to open
}

// The lambdas capture nothing, which lets them convert to the Make function pointer. GoogleTest
// uses the names as test suffixes, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Every, AdNetworkContract,
    ::testing::Values(Networks{"Fake", [] { return std::unique_ptr<Driver>(new FakeDriver); }},
                      Networks{"Simulated", [] { return std::unique_ptr<Driver>(new SimulatedDriver); }},
                      Networks{"Vast", [] { return std::unique_ptr<Driver>(new VastDriver); }}),
    [](const auto& info) { return std::string(info.param.name); });
