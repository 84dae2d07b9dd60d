#include "sdk/ads/SimulatedAdNetwork.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/sim/HouseAds.h"
#include "sdk/sim/OverlayKit.h"
#include "sdk/sim/Scheduler.h"

namespace Sdk::Ads {

using Sim::HouseAds;

// ---- names and settings ------------------------------------------------------------------------

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appOpen";
        case AdFormat::Banner:
            return "banner";
    }
    return "interstitial";
}

std::optional<AdFormat> ParseAdFormat(std::string_view text) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner})
        if (text == ToString(f)) return f;
    return std::nullopt;
}

const char* ToString(CallbackThread thread) {
    switch (thread) {
        case CallbackThread::Worker:
            return "worker";
        case CallbackThread::Main:
            return "main";
        case CallbackThread::Manual:
            return "manual";
    }
    return "worker";
}

FormatSettings& SimulatedAdSettings::For(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::AppOpen:
            return appOpen;
        case AdFormat::Banner:
            return banner;
    }
    return interstitial;
}
const FormatSettings& SimulatedAdSettings::For(AdFormat f) const {
    return const_cast<SimulatedAdSettings*>(this)->For(f);
}

namespace {

[[noreturn]] void Bad(const std::string& file, const std::string& field, const std::string& what) {
    throw Engine::DataError(file + ": " + field + ": " + what);
}

double ReadSeconds(const Engine::Json& j, const std::string& file, const std::string& field) {
    if (!j.is_number()) Bad(file, field, "expected a number of seconds");
    const double v = j.get<double>();
    if (!(v >= 0) || v > 3600) Bad(file, field, "expected seconds from 0 to 3600");
    return v;
}

bool ReadBool(const Engine::Json& j, const std::string& file, const std::string& field) {
    if (!j.is_boolean()) Bad(file, field, "expected true or false");
    return j.get<bool>();
}

bool IsHex32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

SimulatedAdSettings SimulatedAdSettings::FromFile(const std::string& path) {
    if (path.empty() || !std::filesystem::exists(path)) return {};
    return FromJson(Sim::ReadJsonFile(path), std::filesystem::path(path).filename().string());
}

SimulatedAdSettings SimulatedAdSettings::FromJson(const Engine::Json& doc, const std::string& file) {
    SimulatedAdSettings s;
    if (!doc.is_object()) Bad(file, "(top)", "expected an object");
    static const char* known[] = {"latency",           "thread",  "seed",
                                  "deviceId",          "formats", "interstitialCloseDelay",
                                  "rewardedCountdown", "consent"};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
            std::end(known))
            Bad(file, it.key(), "unknown setting");
    if (doc.contains("latency")) {
        const auto& l = doc["latency"];
        if (l.is_number()) {
            s.latencyMin = s.latencyMax = ReadSeconds(l, file, "latency");
        } else if (l.is_object() && l.contains("min") && l.contains("max")) {
            s.latencyMin = ReadSeconds(l["min"], file, "latency.min");
            s.latencyMax = ReadSeconds(l["max"], file, "latency.max");
            if (s.latencyMax < s.latencyMin) Bad(file, "latency.max", "less than latency.min");
        } else {
            Bad(file, "latency", "expected seconds or {\"min\": seconds, \"max\": seconds}");
        }
    }
    if (doc.contains("thread")) {
        const auto& t = doc["thread"];
        if (t == "worker")
            s.thread = CallbackThread::Worker;
        else if (t == "main")
            s.thread = CallbackThread::Main;
        else
            Bad(file, "thread", "expected \"worker\" or \"main\"");
    }
    if (doc.contains("seed")) {
        if (!doc["seed"].is_number_unsigned()) Bad(file, "seed", "expected a whole number");
        s.seed = doc["seed"].get<std::uint64_t>();
    }
    if (doc.contains("deviceId")) {
        if (!doc["deviceId"].is_string() || !IsHex32(doc["deviceId"].get<std::string>()))
            Bad(file, "deviceId", "expected 32 hexadecimal digits");
        s.deviceId = doc["deviceId"].get<std::string>();
    }
    if (doc.contains("interstitialCloseDelay"))
        s.interstitialCloseDelay = ReadSeconds(doc["interstitialCloseDelay"], file, "interstitialCloseDelay");
    if (doc.contains("rewardedCountdown"))
        s.rewardedCountdown = ReadSeconds(doc["rewardedCountdown"], file, "rewardedCountdown");
    if (doc.contains("formats")) {
        const auto& fs = doc["formats"];
        if (!fs.is_object()) Bad(file, "formats", "expected an object by format");
        for (auto it = fs.begin(); it != fs.end(); ++it) {
            const std::string at = "formats." + it.key();
            auto format = ParseAdFormat(it.key());
            if (!format) Bad(file, at, "unknown format (interstitial, rewarded, appOpen, banner)");
            if (!it.value().is_object()) Bad(file, at, "expected an object");
            FormatSettings& f = s.For(*format);
            for (auto k = it.value().begin(); k != it.value().end(); ++k) {
                const std::string field = at + "." + k.key();
                if (k.key() == "fill")
                    f.fill = ReadBool(k.value(), file, field);
                else if (k.key() == "failToOpen")
                    f.failToOpen = ReadBool(k.value(), file, field);
                else if (k.key() == "latency")
                    f.latency = ReadSeconds(k.value(), file, field);
                else if (k.key() == "error") {
                    if (!k.value().is_string()) Bad(file, field, "expected a text");
                    f.error = k.value().get<std::string>();
                } else
                    Bad(file, field, "unknown setting (fill, error, failToOpen, latency)");
            }
        }
    }
    return s;
}

// ---- the core --------------------------------------------------------------------------------

namespace {

// splitmix64: our own generator, so a seed gives the same latencies everywhere.
struct Rng {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

enum class Phase { Pending, Loaded, Showing, Used, Destroyed };

Sim::Mode ToMode(CallbackThread t) {
    switch (t) {
        case CallbackThread::Worker:
            return Sim::Mode::Worker;
        case CallbackThread::Main:
            return Sim::Mode::Main;
        case CallbackThread::Manual:
            return Sim::Mode::Manual;
    }
    return Sim::Mode::Worker;
}

}  // namespace

class SimFullScreenBase;
class SimBanner;

struct SimulatedAdNetwork::Core : std::enable_shared_from_this<Core> {
    explicit Core(SimulatedAdSettings s)
        : settings(std::move(s)),
          scheduler(ToMode(settings.thread)),
          rng{settings.seed},
          latencyRange{settings.latencyMin, settings.latencyMax} {
        const std::string dir = settings.assetsDir;
        content = HouseAds::Load(dir.empty() ? "" : dir + "/ads/house_ads.json");
    }

    mutable std::mutex m;
    SimulatedAdSettings settings;
    RequestConfiguration config;
    Sim::Scheduler scheduler;
    Rng rng;
    HouseAds content;
    std::pair<double, double> latencyRange;  // as set at the start, for SetLatency(nullopt)
    std::uint64_t nextKey = 1;
    std::uint64_t nextResponse = 1;

    // Initialization.
    bool initStarted = false, initialized = false;

    // Loads and ads, for the state report; atomics since ad objects die on any thread.
    std::array<std::atomic<int>, 4> loaded{};
    std::array<std::atomic<int>, 4> loading{};

    // The full-screen ad on screen (guarded by m).
    std::shared_ptr<SimFullScreenBase> showing;
    double shownAt = 0;  // moved on by the time spent in the background: it counts watched time
    double closedAt = -1;
    std::uint64_t showGeneration = 0;
    bool rewardGranted = false;  // the ad on screen has earned its reward

    // The app in the background: the ad on screen stands still, as a video does (guarded by m).
    bool background = false;
    bool resumePending = false;  // back in the foreground; the clock's next reading resumes the ad
    double pausedAt = 0;

    // Banners (guarded by m); `bannerGeneration` moves at every change the drawing must follow.
    std::vector<std::weak_ptr<SimBanner>> banners;
    std::uint64_t bannerGeneration = 0;

    // Main-thread posts.
    std::vector<std::function<void()>> mainPosts;
    std::atomic<bool> hasMainPosts{false};

    // Drawing: main thread only.
    Engine::Runtime* runtime = nullptr;
    Sim::OverlayKit overlay;

    std::uint64_t NewKeyLocked() { return nextKey++; }
    // How long the ad on screen has been watched.
    double WatchedLocked() const {
        return ((background || resumePending) ? pausedAt : scheduler.Now()) - shownAt;
    }
    // The ad on screen goes on from where it stood at `now`; a rewarded ad whose countdown is not
    // over gets its reward task again for the time that is left.
    std::function<void()> ResumeLocked(double now);
    double LatencyLocked(std::optional<double> fixed) {
        if (fixed) return *fixed;
        return settings.latencyMin + (settings.latencyMax - settings.latencyMin) * rng.Unit();
    }
    bool IsTestLocked(const std::string& unit) const {
        if (SimulatedAdNetwork::IsTestUnit(unit)) return true;
        return std::find(config.TestDeviceIds.begin(), config.TestDeviceIds.end(), settings.deviceId) !=
               config.TestDeviceIds.end();
    }
    void Schedule(std::function<void()> fn, double delay, std::uint64_t key) {
        scheduler.Schedule(std::move(fn), delay, key);
    }
    void PostMain(std::function<void()> fn) {
        std::lock_guard lock(m);
        mainPosts.push_back(std::move(fn));
        hasMainPosts.store(true, std::memory_order_release);
    }
};

// ---- ad objects ------------------------------------------------------------------------------

// The state every full-screen ad of the network shares; guarded by the core's mutex.
class SimFullScreenBase : public std::enable_shared_from_this<SimFullScreenBase> {
public:
    SimFullScreenBase(std::shared_ptr<SimulatedAdNetwork::Core> core, AdFormat format, std::string unit,
                      std::shared_ptr<const ResponseInfo> info, int contentIndex, bool test,
                      std::uint64_t key)
        : core(std::move(core)),
          format(format),
          unit(std::move(unit)),
          info(std::move(info)),
          contentIndex(contentIndex),
          test(test),
          key(key) {}
    virtual ~SimFullScreenBase() {
        // Dropped while still loaded: no longer counted (no lock: this may run anywhere).
        if (phase == Phase::Loaded) core->loaded[static_cast<int>(format)].fetch_sub(1);
    }
    virtual FullScreenAd& Events() = 0;
    virtual void EarnReward() {}

    std::shared_ptr<SimulatedAdNetwork::Core> core;
    const AdFormat format;
    const std::string unit;
    const std::shared_ptr<const ResponseInfo> info;
    const int contentIndex;
    const bool test;
    const std::uint64_t key;
    Phase phase = Phase::Pending;          // guarded by core->m
    std::function<void(Reward)> onReward;  // guarded by core->m
    Reward reward{"coins", 1};

    void ShowCommon();
    void DestroyCommon();
    bool CanShowCommon() const {
        std::lock_guard lock(core->m);
        return phase == Phase::Loaded;
    }
    // The ad leaves the loaded count once, whatever ends it.
    void LeaveLoadedLocked() {
        if (phase == Phase::Loaded) core->loaded[static_cast<int>(format)].fetch_sub(1);
    }
};

// The overrides that all three full-screen formats share.
template <class Base>
class SimFullScreen : public Base, public SimFullScreenBase {
public:
    using SimFullScreenBase::SimFullScreenBase;
    const std::string& GetAdUnitId() const override { return unit; }
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const override { return info; }
    bool CanShowAd() const override { return CanShowCommon(); }
    void Destroy() override { DestroyCommon(); }
    FullScreenAd& Events() override { return *this; }
};

class SimInterstitialAd final : public SimFullScreen<InterstitialAd> {
public:
    using SimFullScreen::SimFullScreen;
    void Show() override { ShowCommon(); }
};

class SimAppOpenAd final : public SimFullScreen<AppOpenAd> {
public:
    using SimFullScreen::SimFullScreen;
    void Show() override { ShowCommon(); }
};

class SimRewardedAd final : public SimFullScreen<RewardedAd> {
public:
    using SimFullScreen::SimFullScreen;
    void Show(std::function<void(Reward)> onUserEarnedReward) override {
        {
            std::lock_guard lock(core->m);
            onReward = std::move(onUserEarnedReward);
        }
        ShowCommon();
    }
    Reward GetRewardItem() const override { return reward; }
    void EarnReward() override;
};

void SimFullScreenBase::ShowCommon() {
    auto self = shared_from_this();
    auto& c = *core;
    std::unique_lock lock(c.m);
    const double lat = c.LatencyLocked(c.settings.For(format).latency);
    std::optional<AdError> refuse;
    if (phase == Phase::Destroyed || phase == Phase::Used || phase == Phase::Showing)
        refuse = AdError(AdError::AlreadyUsed, "The ad has already been shown or destroyed.");
    else if (c.showing)
        refuse = AdError(AdError::NotReady, "Another ad is on screen.");
    else if (c.settings.For(format).failToOpen)
        refuse = AdError(AdError::InternalError, "The ad failed to open.");
    if (refuse) {
        if (phase == Phase::Loaded) {
            LeaveLoadedLocked();
            phase = Phase::Used;
        }
        lock.unlock();
        c.Schedule([self, e = *refuse] { self->Events().OnAdFullScreenContentFailed.Raise(e); }, lat, key);
        return;
    }
    LeaveLoadedLocked();
    phase = Phase::Showing;
    c.showing = self;
    c.shownAt = c.scheduler.Now();
    c.closedAt = -1;
    c.rewardGranted = false;
    if (c.background || c.resumePending) c.pausedAt = c.shownAt;
    ++c.showGeneration;
    Rng& rng = c.rng;
    const std::int64_t micros = 1000 + static_cast<std::int64_t>(rng.Next() % 20000);
    const double countdown = c.settings.rewardedCountdown;
    lock.unlock();
    // Opened, impression, paid — in this order, on the callback thread.
    c.Schedule(
        [self, micros] {
            self->Events().OnAdFullScreenContentOpened.Raise();
            self->Events().OnAdImpressionRecorded.Raise();
            self->Events().OnAdPaid.Raise(AdValue{micros, "USD", AdValue::Precision::Estimated});
        },
        lat, key);
    if (format == AdFormat::Rewarded) {
        // The reward is earned when the countdown runs out, unless the ad was closed before.
        c.Schedule([self] { self->EarnReward(); }, countdown, 0);
    }
}

void SimFullScreenBase::DestroyCommon() {
    std::shared_ptr<SimFullScreenBase> drop;
    std::lock_guard lock(core->m);
    LeaveLoadedLocked();
    phase = Phase::Destroyed;
    onReward = nullptr;
    if (core->showing.get() == this) {
        drop = std::move(core->showing);
        ++core->showGeneration;
    }
    // `drop` may be the last reference of another object; released after the lock in reverse order.
}

// The rewarded ad earns its reward here, on the callback thread, when its countdown has run out
// with the ad still on screen.
void SimRewardedAd::EarnReward() {
    std::function<void(Reward)> fn;
    double lat = 0, early = 0;
    {
        std::lock_guard lock(core->m);
        if (phase != Phase::Showing || core->showing.get() != this || core->rewardGranted) return;
        // Time in the background does not count: the return schedules the rest of the countdown.
        if (core->background || core->resumePending) return;
        early = core->settings.rewardedCountdown - core->WatchedLocked();
        if (early <= 1e-6) {
            core->rewardGranted = true;
            fn = onReward;
            lat = core->LatencyLocked(core->settings.For(format).latency);
            ++core->showGeneration;
        }
    }
    if (early > 1e-6) {
        // Due before the watched time is (the clock jumped over a stay in the background).
        auto self = shared_from_this();
        core->Schedule([self] { self->EarnReward(); }, early, 0);
        return;
    }
    if (fn) core->Schedule([fn, r = reward] { fn(r); }, lat, key);
}

std::function<void()> SimulatedAdNetwork::Core::ResumeLocked(double now) {
    background = resumePending = false;
    if (!showing) return nullptr;
    shownAt += now - pausedAt;
    ++showGeneration;
    if (showing->format != AdFormat::Rewarded || rewardGranted) return nullptr;
    // The delay counts from the scheduler's clock, which may not have caught up with `now` yet.
    const double left =
        std::max(0.0, settings.rewardedCountdown - (now - shownAt)) + std::max(0.0, now - scheduler.Now());
    return [self = showing, core = shared_from_this(), left] {
        core->Schedule([self] { self->EarnReward(); }, left, 0);
    };
}

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(std::shared_ptr<SimulatedAdNetwork::Core> core, std::string unit, AdSize size,
              AdPosition position, std::uint64_t key)
        : core(std::move(core)),
          unit(std::move(unit)),
          size(size),
          position(position),
          key(key),
          density(Density()) {}

    const std::string& GetAdUnitId() const override { return unit; }

    void LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        auto& c = *core;
        std::unique_lock lock(c.m);
        if (destroyed) return;
        const auto& fs = c.settings.banner;
        const double lat = c.LatencyLocked(fs.latency);
        std::optional<AdError> error;
        if (unit.empty())
            error = AdError(AdError::InvalidRequest, "Invalid ad unit id.");
        else if (!fs.error.empty())
            error = AdError(AdError::NetworkError, fs.error);
        else if (!fs.fill)
            error = AdError(AdError::NoFill, "No fill.");
        const bool test = c.IsTestLocked(unit);
        const auto ads = c.content.For("banner");
        const int index = ads.empty() ? -1 : ads[c.rng.Next() % ads.size()];
        const std::int64_t micros = 100 + static_cast<std::int64_t>(c.rng.Next() % 2000);
        auto info = std::make_shared<ResponseInfo>(fmt::format("sim-{}", c.nextResponse++),
                                                   "SimulatedHouseAds", unit, test);
        c.loading[3].fetch_add(1);
        lock.unlock();
        c.Schedule(
            [self, error, test, index, micros, info] {
                auto& cc = *self->core;
                {
                    std::lock_guard l(cc.m);
                    cc.loading[3].fetch_sub(1);
                    if (self->destroyed) return;
                    if (!error) {
                        self->loaded = true;
                        self->test = test;
                        self->contentIndex = index;
                        self->info = info;
                        ++cc.bannerGeneration;
                    }
                }
                if (error) {
                    self->OnBannerAdLoadFailed.Raise(*error);
                    return;
                }
                self->OnBannerAdLoaded.Raise();
                self->OnAdImpressionRecorded.Raise();
                self->OnAdPaid.Raise(AdValue{micros, "USD", AdValue::Precision::Estimated});
            },
            lat, key);
    }
    void Show() override { SetShown(true); }
    void Hide() override { SetShown(false); }
    void Destroy() override {
        std::lock_guard lock(core->m);
        if (destroyed) return;
        destroyed = true;
        ++core->bannerGeneration;
    }
    // Measured on the screen the banner was made for, like a phone's banner view: readable from
    // any thread.
    float GetHeightInPixels() const override { return static_cast<float>(size.Height) * density; }
    float GetWidthInPixels() const override { return static_cast<float>(size.Width) * density; }
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const override {
        std::lock_guard lock(core->m);
        return info;
    }

    // One dp in pixels on the current screen.
    static float Density() {
        const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
        return static_cast<float>(w) / (w > h ? 640.0f : 360.0f);
    }
    bool VisibleLocked() const { return loaded && shown && !destroyed; }

    void SetShown(bool on) {
        std::lock_guard lock(core->m);
        if (destroyed || shown == on) return;
        shown = on;
        ++core->bannerGeneration;
    }

    std::shared_ptr<SimulatedAdNetwork::Core> core;
    const std::string unit;
    const AdSize size;
    const AdPosition position;
    const std::uint64_t key;
    const float density;
    // Guarded by core->m.
    bool loaded = false, shown = false, destroyed = false, test = false;
    int contentIndex = -1;
    std::shared_ptr<const ResponseInfo> info;
};

// ---- the network -----------------------------------------------------------------------------

bool SimulatedAdNetwork::IsTestUnit(const std::string& id) {
    return id == TestBannerUnit || id == TestInterstitialUnit || id == TestRewardedUnit ||
           id == TestAppOpenUnit;
}

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdSettings settings)
    : _core(std::make_shared<Core>(std::move(settings))) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    Detach();
    // Tasks hold the core and the ad objects; stopping the worker first makes sure no handler
    // runs once the network is gone. Then the core lets go of what it holds, so that the ads
    // still held by the library do not keep one another alive.
    _core->scheduler.Stop();
    std::shared_ptr<SimFullScreenBase> showing;
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard lock(_core->m);
        showing = std::move(_core->showing);
        posts.swap(_core->mainPosts);
        _core->banners.clear();
    }
}

void SimulatedAdNetwork::Attach(Engine::Runtime& runtime) {
    Detach();
    _core->runtime = &runtime;
    _core->overlay.Attach(runtime, _core->settings.assetsDir);
    _core->overlay.SetStep([this] { MainThreadStep(); });
    _core->overlay.SetTapHandlers([this] { TapClose(); }, [this] { TapAd(); }, [this] { TapBanner(); });
}

void SimulatedAdNetwork::Detach() {
    _core->overlay.Detach();
    _core->runtime = nullptr;
}

Engine::Runtime* SimulatedAdNetwork::AttachedRuntime() const { return _core->runtime; }
Sim::OverlayKit& SimulatedAdNetwork::Overlay() { return _core->overlay; }
const Sim::HouseAds& SimulatedAdNetwork::Content() const { return _core->content; }
std::string SimulatedAdNetwork::Language() const {
    std::lock_guard lock(_core->m);
    return _core->settings.language;
}
const std::string& SimulatedAdNetwork::AssetsDir() const { return _core->settings.assetsDir; }

void SimulatedAdNetwork::SetFormat(AdFormat format, const FormatSettings& settings) {
    std::lock_guard lock(_core->m);
    _core->settings.For(format) = settings;
}

void SimulatedAdNetwork::SetLatency(std::optional<double> fixed) {
    std::lock_guard lock(_core->m);
    if (fixed) {
        _core->settings.latencyMin = _core->settings.latencyMax = *fixed;
    } else {
        _core->settings.latencyMin = _core->latencyRange.first;
        _core->settings.latencyMax = _core->latencyRange.second;
    }
}

void SimulatedAdNetwork::SetCallbackThread(CallbackThread thread) {
    {
        std::lock_guard lock(_core->m);
        _core->settings.thread = thread;
    }
    _core->scheduler.SetMode(ToMode(thread));
}

void SimulatedAdNetwork::SetLanguage(const std::string& language) {
    std::lock_guard lock(_core->m);
    if (_core->settings.language == language) return;
    _core->settings.language = language;
    ++_core->showGeneration;
    ++_core->bannerGeneration;
}

SimulatedAdSettings SimulatedAdNetwork::Settings() const {
    std::lock_guard lock(_core->m);
    SimulatedAdSettings s = _core->settings;
    if (s.thread == CallbackThread::Worker && !Sim::Scheduler::ThreadsAvailable())
        s.thread = CallbackThread::Main;
    return s;
}

AdNetworkState SimulatedAdNetwork::State() const {
    AdNetworkState st;
    auto& c = *_core;
    std::lock_guard lock(c.m);
    AdNetworkState::Format* fs[] = {&st.interstitial, &st.rewarded, &st.appOpen, &st.banner};
    for (int i = 0; i < 4; ++i) {
        fs[i]->loaded = c.loaded[i].load();
        fs[i]->loading = c.loading[i].load();
    }
    st.banner.loaded = 0;
    for (auto& w : c.banners)
        if (auto b = w.lock(); b && b->loaded && !b->destroyed) ++st.banner.loaded;
    if (c.showing) {
        st.showing = ToString(c.showing->format);
        st.showingFor = c.WatchedLocked();
        st.closeVisible =
            c.showing->format != AdFormat::Interstitial || st.showingFor >= c.settings.interstitialCloseDelay;
        st.rewardEarned = c.showing->format == AdFormat::Rewarded && c.rewardGranted;
    }
    for (auto& w : c.banners) {
        auto b = w.lock();
        if (!b || !b->VisibleLocked()) continue;
        ++st.bannersShown;
        const bool top = b->position == AdPosition::Top || b->position == AdPosition::TopLeft ||
                         b->position == AdPosition::TopRight;
        float& strip = top ? st.bannerTopPixels : st.bannerBottomPixels;
        strip = std::max(strip, b->GetHeightInPixels());
    }
    st.initialized = c.initialized;
    st.thread = ToString(c.settings.thread);
    if (c.settings.thread == CallbackThread::Worker && !Sim::Scheduler::ThreadsAvailable())
        st.thread = "main";
    return st;
}

int SimulatedAdNetwork::Advance(double seconds) { return _core->scheduler.Advance(seconds); }
int SimulatedAdNetwork::RunDue() { return _core->scheduler.Advance(0); }
double SimulatedAdNetwork::Now() const { return _core->scheduler.Now(); }
std::size_t SimulatedAdNetwork::PendingTasks() const { return _core->scheduler.Pending(); }
void SimulatedAdNetwork::WaitIdle() { _core->scheduler.WaitIdle(); }

void SimulatedAdNetwork::Schedule(std::function<void()> task, double delay, std::uint64_t orderKey) {
    _core->Schedule(std::move(task), delay, orderKey);
}
void SimulatedAdNetwork::PostMain(std::function<void()> task) { _core->PostMain(std::move(task)); }
double SimulatedAdNetwork::DrawLatency() {
    std::lock_guard lock(_core->m);
    return _core->LatencyLocked(std::nullopt);
}
std::uint64_t SimulatedAdNetwork::NewOrderKey() {
    std::lock_guard lock(_core->m);
    return _core->NewKeyLocked();
}

bool SimulatedAdNetwork::TapClose() {
    auto& c = *_core;
    std::shared_ptr<SimFullScreenBase> ad;
    double lat = 0;
    {
        std::lock_guard lock(c.m);
        if (!c.showing) return false;
        const double shownFor = c.WatchedLocked();
        if (c.showing->format == AdFormat::Interstitial && shownFor < c.settings.interstitialCloseDelay)
            return false;
        ad = std::move(c.showing);
        ad->phase = Phase::Used;
        c.closedAt = c.scheduler.Now();
        ++c.showGeneration;
        lat = c.LatencyLocked(c.settings.For(ad->format).latency);
    }
    c.Schedule([ad] { ad->Events().OnAdFullScreenContentClosed.Raise(); }, lat, ad->key);
    return true;
}

bool SimulatedAdNetwork::TapAd() {
    auto& c = *_core;
    std::shared_ptr<SimFullScreenBase> ad;
    std::string url;
    double lat = 0;
    {
        std::lock_guard lock(c.m);
        if (!c.showing) return false;
        ad = c.showing;
        if (ad->contentIndex >= 0) url = c.content.ads[ad->contentIndex].url;
        lat = c.LatencyLocked(c.settings.For(ad->format).latency);
    }
    if (!url.empty() && c.runtime) Engine::Application::OpenURL(url);
    c.Schedule([ad] { ad->Events().OnAdClicked.Raise(); }, lat, ad->key);
    return true;
}

bool SimulatedAdNetwork::TapBanner() {
    auto& c = *_core;
    std::shared_ptr<SimBanner> banner;
    std::string url;
    double lat = 0;
    {
        std::lock_guard lock(c.m);
        for (auto& w : c.banners)
            if (auto b = w.lock(); b && b->VisibleLocked()) {
                banner = b;
                break;
            }
        if (!banner) return false;
        if (banner->contentIndex >= 0) url = c.content.ads[banner->contentIndex].url;
        lat = c.LatencyLocked(c.settings.banner.latency);
    }
    if (!url.empty() && c.runtime) Engine::Application::OpenURL(url);
    c.Schedule(
        [banner] {
            banner->OnAdClicked.Raise();
            banner->OnAdFullScreenContentOpened.Raise();
            banner->OnAdFullScreenContentClosed.Raise();
        },
        lat, banner->key);
    return true;
}

void SimulatedAdNetwork::Initialize(std::function<void(InitializationStatus)> onComplete) {
    auto& c = *_core;
    double lat;
    {
        std::lock_guard lock(c.m);
        c.initStarted = true;
        lat = c.LatencyLocked(std::nullopt);
    }
    auto core = _core;
    c.Schedule(
        [core, onComplete = std::move(onComplete)] {
            {
                std::lock_guard lock(core->m);
                core->initialized = true;
            }
            if (onComplete) onComplete(InitializationStatus{true, "SimulatedAdNetwork ready"});
        },
        lat, 0);
}

void SimulatedAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(_core->m);
    _core->config = configuration;
}

RequestConfiguration SimulatedAdNetwork::GetRequestConfiguration() const {
    std::lock_guard lock(_core->m);
    return _core->config;
}

void SimulatedAdNetwork::NotifyAppState(AppState state) {
    auto& c = *_core;
    std::function<void()> resume;
    {
        std::lock_guard lock(c.m);
        if (state == AppState::Background && !c.background) {
            // While frames run the clock stands where the last one left it; while the app is away
            // they may not run at all, so the time away is measured on the return.
            if (!c.resumePending) c.pausedAt = c.scheduler.Now();
            c.background = true;
            c.resumePending = false;
            ++c.showGeneration;
        } else if (state == AppState::Foreground && c.background) {
            c.background = false;
            c.resumePending = true;
            // Stepped by a test: the clock it moves is the one to measure by, now. Otherwise
            // the next main-thread step reads the platform's clock first.
            if (!c.runtime || c.scheduler.GetMode() == Sim::Mode::Manual)
                resume = c.ResumeLocked(c.scheduler.Now());
        }
    }
    if (resume) resume();
    // A platform notification, not a network answer: on the callback thread, without a latency.
    // The network object outlives its scheduler's tasks (the destructor stops them first).
    _core->Schedule([this, state] { AppStateChanged.Raise(state); }, 0, 0);
}

namespace {

template <class Ad, class Public>
void LoadFullScreen(const std::shared_ptr<SimulatedAdNetwork::Core>& core, AdFormat format,
                    const std::string& unit, LoadCallback<Public> done) {
    auto& c = *core;
    std::unique_lock lock(c.m);
    const FormatSettings& fs = c.settings.For(format);
    const double lat = c.LatencyLocked(fs.latency);
    std::optional<AdError> error;
    if (unit.empty())
        error = AdError(AdError::InvalidRequest, "Invalid ad unit id.");
    else if (!fs.error.empty())
        error = AdError(AdError::NetworkError, fs.error);
    else if (!fs.fill)
        error = AdError(AdError::NoFill, "No fill.");
    std::shared_ptr<Ad> ad;
    const std::uint64_t key = c.NewKeyLocked();
    if (!error) {
        const bool test = c.IsTestLocked(unit);
        const auto ads = c.content.For(ToString(format));
        const int index = ads.empty() ? -1 : ads[c.rng.Next() % ads.size()];
        auto info = std::make_shared<ResponseInfo>(fmt::format("sim-{}", c.nextResponse++),
                                                   "SimulatedHouseAds", unit, test);
        ad = std::make_shared<Ad>(core, format, unit, std::move(info), index, test, key);
    }
    c.loading[static_cast<int>(format)].fetch_add(1);
    lock.unlock();
    c.Schedule(
        [core, format, ad, error, done = std::move(done)] {
            {
                std::lock_guard l(core->m);
                core->loading[static_cast<int>(format)].fetch_sub(1);
                if (ad) {
                    ad->phase = Phase::Loaded;
                    core->loaded[static_cast<int>(format)].fetch_add(1);
                }
            }
            if (done) done(ad, error);
        },
        lat, key);
}

}  // namespace

void SimulatedAdNetwork::LoadInterstitialAd(const std::string& unit, const AdRequest&,
                                            LoadCallback<InterstitialAd> done) {
    LoadFullScreen<SimInterstitialAd, InterstitialAd>(_core, AdFormat::Interstitial, unit, std::move(done));
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& unit, const AdRequest&,
                                        LoadCallback<RewardedAd> done) {
    LoadFullScreen<SimRewardedAd, RewardedAd>(_core, AdFormat::Rewarded, unit, std::move(done));
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& unit, Engine::ScreenOrientation, const AdRequest&,
                                       LoadCallback<AppOpenAd> done) {
    LoadFullScreen<SimAppOpenAd, AppOpenAd>(_core, AdFormat::AppOpen, unit, std::move(done));
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& unit, AdSize size,
                                                                 AdPosition position) {
    if (size.Width == AdSize::FullWidth)
        size = GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(size.Width);
    std::lock_guard lock(_core->m);
    auto banner = std::make_shared<SimBanner>(_core, unit, size, position, _core->NewKeyLocked());
    std::erase_if(_core->banners, [](const auto& w) { return w.expired(); });
    _core->banners.push_back(banner);
    ++_core->bannerGeneration;
    return banner;
}

AdSize SimulatedAdNetwork::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    const bool landscape = w > h;
    const int screenDp = landscape ? 640 : 360;
    if (width == AdSize::FullWidth || width <= 0 || width > screenDp) width = screenDp;
    // Anchored adaptive banners grow with the width, within the bounds phones use.
    const int height = landscape ? std::clamp(static_cast<int>(std::lround(width * 0.08)), 32, 90)
                                 : std::clamp(static_cast<int>(std::lround(width * 0.15625)), 50, 90);
    AdSize s{width, height, AdSize::Type::AnchoredAdaptive};
    s.Orientation =
        landscape ? Engine::ScreenOrientation::LandscapeLeft : Engine::ScreenOrientation::Portrait;
    return s;
}

std::string SimulatedAdNetwork::DeviceId() const {
    std::lock_guard lock(_core->m);
    return _core->settings.deviceId;
}

// ---- the main thread's step: clock, posts, drawing --------------------------------------------

void SimulatedAdNetwork::MainThreadStep() {
    auto& c = *_core;
    if (c.hasMainPosts.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> posts;
        {
            std::lock_guard lock(c.m);
            posts.swap(c.mainPosts);
            c.hasMainPosts.store(false, std::memory_order_release);
        }
        for (auto& p : posts) p();
    }
    // The service clock follows the platform's real time (virtual in the headless build), except
    // in the stepped mode, where only the test moves it.
    if (c.runtime && c.scheduler.GetMode() != Sim::Mode::Manual) {
        const double now = Engine::Time::RealtimeSinceStartup();
        // Back from the background: the ad resumes before the clock moves past the time away,
        // so its countdown does not run out in one step.
        std::function<void()> resume;
        {
            std::lock_guard lock(c.m);
            if (c.resumePending) resume = c.ResumeLocked(now);
        }
        if (resume) resume();
        c.scheduler.SetClock(now);
        if (c.settings.syncWorker) c.scheduler.WaitIdle();
    }
    if (!c.runtime) return;

    // What the drawing must show; compared with what it shows, so a steady frame changes nothing.
    Sim::OverlayKit::FullScreenView view;
    Sim::OverlayKit::BannerViews* banners = nullptr;
    {
        std::lock_guard lock(c.m);
        if (c.showing) {
            const double shownFor = c.WatchedLocked();
            view.generation = c.showGeneration;
            view.format = static_cast<int>(c.showing->format);
            view.contentIndex = c.showing->contentIndex;
            view.test = c.showing->test;
            if (c.showing->format == AdFormat::Interstitial) {
                const double left = c.settings.interstitialCloseDelay - shownFor;
                view.closeVisible = left <= 0;
                view.countdown = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
            } else if (c.showing->format == AdFormat::Rewarded) {
                const double left = c.settings.rewardedCountdown - shownFor;
                view.closeVisible = true;
                view.countdown = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
                view.rewardEarned = c.rewardGranted;
            } else {
                view.closeVisible = true;
            }
        }
        if (c.overlay.BannerGeneration() != c.bannerGeneration) {
            banners = &c.overlay.PendingBanners();
            banners->clear();
            for (auto& w : c.banners) {
                auto b = w.lock();
                if (!b || !b->VisibleLocked()) continue;
                banners->push_back({b->key, static_cast<int>(b->position), b->size.Width,
                                    b->GetWidthInPixels(), b->GetHeightInPixels(), b->contentIndex, b->test});
            }
            c.overlay.SetBannerGeneration(c.bannerGeneration);
        }
        c.overlay.SetLanguage(c.settings.language);
    }
    c.overlay.Sync(view, banners, c.content);
}

}  // namespace Sdk::Ads
