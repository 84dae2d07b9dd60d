#pragma once
// A small ad network of the tests' own behind the library's seam. Nothing it reports arrives
// inside the call that caused it: every completion and event waits in a queue until the test
// runs it (`Flush`), on the test's thread — or on a worker thread of the fake (`StartWorker`),
// which is how a phone's network calls back.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/AdNetwork.h"

namespace FakeAds {

using namespace Sdk::Ads;

class Queue {
public:
    void Push(std::function<void()> f) {
        {
            std::lock_guard lock(_m);
            _tasks.push_back(std::move(f));
        }
        _cv.notify_all();
    }
    // Runs everything queued, including what those tasks queue. Returns how many ran.
    int Flush() {
        int n = 0;
        while (true) {
            std::function<void()> f;
            {
                std::lock_guard lock(_m);
                if (_tasks.empty()) return n;
                f = std::move(_tasks.front());
                _tasks.pop_front();
            }
            f();
            ++n;
        }
    }
    void StartWorker() {
        _stop = false;
        _worker = std::thread([this] {
            std::unique_lock lock(_m);
            while (true) {
                _cv.wait(lock, [this] { return _stop || !_tasks.empty(); });
                if (_tasks.empty() && _stop) return;
                auto f = std::move(_tasks.front());
                _tasks.pop_front();
                ++_busy;
                lock.unlock();
                f();
                lock.lock();
                --_busy;
                _cv.notify_all();
            }
        });
    }
    // Waits until the worker has run everything queued.
    void WaitIdle() {
        std::unique_lock lock(_m);
        _cv.wait(lock, [this] { return _tasks.empty() && _busy == 0; });
    }
    void StopWorker() {
        {
            std::lock_guard lock(_m);
            _stop = true;
        }
        _cv.notify_all();
        if (_worker.joinable()) _worker.join();
    }
    ~Queue() { StopWorker(); }

private:
    std::mutex _m;
    std::condition_variable _cv;
    std::deque<std::function<void()>> _tasks;
    std::thread _worker;
    bool _stop = false;
    int _busy = 0;
};

// One full-screen ad of any format.
template <class Base>
class Ad : public Base {
public:
    Ad(std::string unit, Queue& q) : _unit(std::move(unit)), _q(q) {}
    const std::string& GetAdUnitId() const override { return _unit; }
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const override {
        return std::make_shared<ResponseInfo>("fake-1", "FakeAdapter", _unit, true);
    }
    bool CanShowAd() const override { return !shown && !destroyed && showable; }
    void Destroy() override { destroyed = true; }

    // The test plays the player and the network.
    void Open() {
        this->OnAdFullScreenContentOpened.Raise();
        this->OnAdImpressionRecorded.Raise();
        this->OnAdPaid.Raise(AdValue{1500, "USD"});
    }
    void Close() { this->OnAdFullScreenContentClosed.Raise(); }
    void FailToOpen() {
        this->OnAdFullScreenContentFailed.Raise(AdError(AdError::NotReady, "Ad not ready."));
    }

    std::atomic<bool> shown{false}, destroyed{false}, showable{true};

protected:
    std::string _unit;
    Queue& _q;
};

class FakeInterstitial : public Ad<InterstitialAd> {
public:
    using Ad::Ad;
    void Show() override { shown = true; }
};
class FakeAppOpen : public Ad<AppOpenAd> {
public:
    using Ad::Ad;
    void Show() override { shown = true; }
};
class FakeRewarded : public Ad<RewardedAd> {
public:
    using Ad::Ad;
    void Show(std::function<void(Reward)> onReward) override {
        shown = true;
        std::lock_guard lock(_m);
        _onReward = std::move(onReward);
    }
    Reward GetRewardItem() const override { return {"coins", 1}; }
    void Earn() {
        std::function<void(Reward)> f;
        {
            std::lock_guard lock(_m);
            f = _onReward;
        }
        if (f) f(GetRewardItem());
    }

private:
    std::mutex _m;
    std::function<void(Reward)> _onReward;
};

class FakeBanner : public BannerView {
public:
    FakeBanner(std::string unit, AdSize size, AdPosition position, Queue& q, bool fill)
        : size(size), position(position), _unit(std::move(unit)), _q(q), _fill(fill) {}
    const std::string& GetAdUnitId() const override { return _unit; }
    void LoadAd(const AdRequest& request) override {
        keywords = request.Keywords;
        ++loads;
        _q.Push([this, self = _self.lock()] {
            if (destroyed) return;
            if (_fill) {
                loaded = true;
                OnBannerAdLoaded.Raise();
            } else {
                OnBannerAdLoadFailed.Raise(AdError(AdError::NoFill, "No fill."));
            }
        });
    }
    void Show() override {
        if (!destroyed && loaded) shown = true;
    }
    void Hide() override { shown = false; }
    void Destroy() override {
        destroyed = true;
        shown = false;
    }
    float GetHeightInPixels() const override { return static_cast<float>(size.Height) * 3; }
    float GetWidthInPixels() const override { return 1080; }
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const override {
        return loaded ? std::make_shared<ResponseInfo>("fake-b", "FakeAdapter", _unit, true) : nullptr;
    }

    AdSize size;
    AdPosition position;
    std::vector<std::string> keywords;
    std::atomic<int> loads{0};
    std::atomic<bool> loaded{false}, shown{false}, destroyed{false};
    std::weak_ptr<FakeBanner> _self;

private:
    std::string _unit;
    Queue& _q;
    bool _fill;
};

class FakeNetwork : public AdNetwork {
public:
    // What each format does with its loads.
    struct Format {
        bool fill = true;
    };
    Format interstitial, rewarded, appOpen, banner;

    Queue queue;
    std::mutex m;  // guards the records below
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;
    std::vector<std::shared_ptr<FakeAppOpen>> appOpens;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::string> interstitialKeywords;
    std::vector<int> adaptiveWidths;
    std::atomic<int> interstitialLoads{0}, rewardedLoads{0}, appOpenLoads{0}, initializeCalls{0};
    RequestConfiguration config;

    void Initialize(std::function<void(InitializationStatus)> done) override {
        ++initializeCalls;
        queue.Push([done] { done(InitializationStatus{true, "fake ready"}); });
    }
    void SetRequestConfiguration(const RequestConfiguration& c) override {
        std::lock_guard lock(m);
        config = c;
    }
    RequestConfiguration GetRequestConfiguration() const override {
        std::lock_guard lock(const_cast<std::mutex&>(m));
        return config;
    }
    void NotifyAppState(AppState state) override {
        queue.Push([this, state] { AppStateChanged.Raise(state); });
    }
    void LoadInterstitialAd(const std::string& unit, const AdRequest& request,
                            LoadCallback<InterstitialAd> done) override {
        ++interstitialLoads;
        {
            std::lock_guard lock(m);
            interstitialKeywords = request.Keywords;
        }
        Complete<FakeInterstitial>(unit, interstitial.fill, interstitials, std::move(done));
    }
    void LoadRewardedAd(const std::string& unit, const AdRequest&, LoadCallback<RewardedAd> done) override {
        ++rewardedLoads;
        Complete<FakeRewarded>(unit, rewarded.fill, rewardeds, std::move(done));
    }
    void LoadAppOpenAd(const std::string& unit, Engine::ScreenOrientation, const AdRequest&,
                       LoadCallback<AppOpenAd> done) override {
        ++appOpenLoads;
        Complete<FakeAppOpen>(unit, appOpen.fill, appOpens, std::move(done));
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                 AdPosition position) override {
        auto b = std::make_shared<FakeBanner>(unit, size, position, queue, banner.fill);
        b->_self = b;
        std::lock_guard lock(m);
        banners.push_back(b);
        return b;
    }
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override {
        std::lock_guard lock(m);
        adaptiveWidths.push_back(width);
        return AdSize{width == AdSize::FullWidth ? 360 : width, 56, AdSize::Type::AnchoredAdaptive};
    }
    std::string DeviceId() const override { return "00000000000000000000000000000000"; }

    std::shared_ptr<FakeRewarded> LastRewarded() {
        std::lock_guard lock(m);
        return rewardeds.empty() ? nullptr : rewardeds.back();
    }
    std::shared_ptr<FakeInterstitial> LastInterstitial() {
        std::lock_guard lock(m);
        return interstitials.empty() ? nullptr : interstitials.back();
    }
    std::shared_ptr<FakeAppOpen> LastAppOpen() {
        std::lock_guard lock(m);
        return appOpens.empty() ? nullptr : appOpens.back();
    }
    std::size_t BannerCount() {
        std::lock_guard lock(m);
        return banners.size();
    }
    std::shared_ptr<FakeBanner> Banner(std::size_t i) {
        std::lock_guard lock(m);
        return banners.at(i);
    }

private:
    template <class A, class B>
    void Complete(const std::string& unit, bool fill, std::vector<std::shared_ptr<A>>& made,
                  LoadCallback<B> done) {
        if (!fill) {
            queue.Push([done] { done(nullptr, AdError(AdError::NoFill, "No fill.")); });
            return;
        }
        auto ad = std::make_shared<A>(unit, queue);
        {
            std::lock_guard lock(m);
            made.push_back(ad);
        }
        queue.Push([done, ad] { done(ad, std::nullopt); });
    }
};

}  // namespace FakeAds
