#pragma once
// The simulated ad network: an in-process network of our own house ads that behaves like a real
// mobile network — asynchronous loads with a latency, callbacks on a worker thread of its own,
// fills and failures per format, full-screen ads and banners drawn by the service over the game.
//
// How it runs. The service has its own clock: the runtime's real time since start, read on the main
// thread once per frame by the service's frame hook (so in the headless build, with its virtual
// clock, a run with the same seed repeats). Every completion and event is a task due at
// "now + latency"; when the clock passes it, the task is handed to the callback thread:
//   - Thread::Worker: the service's worker thread runs it (the default, like a phone's SDK);
//   - Thread::Main:   the frame hook runs it on the main thread (and a build without threads);
//   - Thread::Manual: nothing runs it until a test calls `RunDue()` / `Advance()` on its own thread.
// Events of one ad object keep their order (reward before closed, opened before closed). The
// app-state notifier is a platform notification, not a network answer: it comes on the callback
// thread at the next step, without a latency.
//
// Deterministic mode for tests (no runtime needed for the logic):
//
//     Sdk::Ads::SimulatedAdSettings s;
//     s.thread = Sdk::Ads::CallbackThread::Manual;
//     s.latencyMin = s.latencyMax = 0.5;                 // a fixed latency
//     auto net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(s);
//     Sdk::Ads::AdNetwork::Install(net);
//     ... library calls ...
//     net->Advance(0.5);         // moves the service clock and runs what fell due, here
//     net->TapClose();           // what a player's tap on AdCloseButton does
//
// With a runtime (`Attach(runtime)`), the service draws: the full-screen ad (`AdOverlay`, with
// `AdCloseButton`, `AdCountdownLabel`, `AdClickArea`, and "Test ad" for test ads) on a canvas above
// every other, taking all taps while it shows; banners (`BannerAd`) at their anchored strip. In
// Manual mode `Advance` also moves the service clock that the overlay's timers read; with a runtime
// in Worker or Main mode the frame hook moves it.
//
// Test ads: a request is served a test ad when this device's id (`DeviceId()`, from the settings)
// is in the request configuration's test devices, or when the unit id is one of the network's
// published test units (`TestUnit`).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TypeRegistry.h"  // Engine::Json
#include "sdk/ads/AdNetwork.h"

namespace Engine {
class Runtime;
}
namespace Sdk::Sim {
class OverlayKit;
struct HouseAds;
}  // namespace Sdk::Sim

namespace Sdk::Ads {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };
const char* ToString(AdFormat format);  // "interstitial", "rewarded", "appOpen", "banner"
std::optional<AdFormat> ParseAdFormat(std::string_view text);

enum class CallbackThread { Worker, Main, Manual };
const char* ToString(CallbackThread thread);  // "worker", "main", "manual"

// What happens to a format's requests.
struct FormatSettings {
    bool fill = true;               // false: loads fail with "No fill."
    std::string error;              // not empty: loads fail with this text
    bool failToOpen = false;        // shows fail to open (full-screen formats)
    std::optional<double> latency;  // a fixed latency for this format; else the network's range
};

struct SimulatedAdSettings {
    double latencyMin = 0.3;  // seconds; each completion's latency is drawn in [min, max]
    double latencyMax = 1.2;
    CallbackThread thread = CallbackThread::Worker;
    std::uint64_t seed = 1;  // the latency and paid-value draws
    std::string deviceId = "5A0C9E2B7D4F41838C6E1B9A2F7D3E05";
    FormatSettings interstitial, rewarded, appOpen, banner;
    double interstitialCloseDelay = 3.0;  // seconds until the close control shows
    double rewardedCountdown = 5.0;       // seconds until the reward is earned
    std::string language = "en";          // the overlay's texts: en, es, ru
    std::string assetsDir;                // for house ads and layouts; empty: built-in defaults
    // The frame step waits until the worker has run what the step handed it (callbacks still run
    // on the worker). The headless program sets it, so that a seeded run repeats frame for frame.
    bool syncWorker = false;

    FormatSettings& For(AdFormat format);
    const FormatSettings& For(AdFormat format) const;

    // Reads assets/ads/network.json. A missing file gives the defaults; bad data throws
    // Engine::DataError naming the file and the field ("network.json: formats.rewarded.fill: ...").
    static SimulatedAdSettings FromFile(const std::string& path);
    // The same from the document read from it; `file` is the name errors give.
    static SimulatedAdSettings FromJson(const Engine::Json& doc, const std::string& file);
};

// What the automation protocol and tests can read back.
struct AdNetworkState {
    struct Format {
        int loaded = 0;   // loaded ads not yet shown or destroyed
        int loading = 0;  // loads not yet answered
    };
    Format interstitial, rewarded, appOpen, banner;
    std::string showing;    // "", or the format of the full-screen ad on screen
    double showingFor = 0;  // seconds since it came on screen
    bool closeVisible = false;
    bool rewardEarned = false;
    int bannersShown = 0;       // banners on screen
    float bannerTopPixels = 0;  // the strips that shown banners take, for the game's layout
    float bannerBottomPixels = 0;
    bool initialized = false;
    std::string thread;
};

class SimulatedAdNetwork final : public AdNetwork {
public:
    // The network's published test units: a request with one of these ids gets test ads.
    static constexpr const char* TestBannerUnit = "kvads-0000000000000000/1000000001";
    static constexpr const char* TestInterstitialUnit = "kvads-0000000000000000/1000000002";
    static constexpr const char* TestRewardedUnit = "kvads-0000000000000000/1000000003";
    static constexpr const char* TestAppOpenUnit = "kvads-0000000000000000/1000000004";
    static bool IsTestUnit(const std::string& adUnitId);

    explicit SimulatedAdNetwork(SimulatedAdSettings settings = {});
    ~SimulatedAdNetwork() override;  // stops the worker and takes its drawings off screen

    // Draws on this runtime from now on (the main thread; the runtime must outlive `Detach`).
    void Attach(Engine::Runtime& runtime);
    void Detach();

    // Settings at run time (any thread): apply to requests and shows made from now on.
    void SetFormat(AdFormat format, const FormatSettings& settings);
    void SetLatency(std::optional<double> fixedSeconds);  // nullopt: back to the range it started with
    void SetCallbackThread(CallbackThread thread);        // Worker falls back to Main without threads
    void SetLanguage(const std::string& language);
    SimulatedAdSettings Settings() const;
    AdNetworkState State() const;

    // Deterministic driving (any mode): moves the service clock by `seconds` and runs every task
    // that falls due on the calling thread, in order (Manual mode); in the other modes only moves
    // the clock. `RunDue` runs what is due now. Both return how many tasks ran.
    int Advance(double seconds);
    int RunDue();
    double Now() const;  // the service clock
    std::size_t PendingTasks() const;
    // Blocks until the worker has run everything that is due (tests in Worker mode).
    void WaitIdle();

    // What a player's taps do (also called by the on-screen controls).
    bool TapClose();   // false when no close control is on screen
    bool TapAd();      // the full-screen ad's click area: opens its address, raises clicked
    bool TapBanner();  // the first shown banner

    // The frame hook's step (the runtime calls it; tests without a runtime may call it too).
    void MainThreadStep();

    // AdNetwork
    void Initialize(std::function<void(InitializationStatus)> onComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    RequestConfiguration GetRequestConfiguration() const override;
    void NotifyAppState(AppState state) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<InterstitialAd> done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<RewardedAd> done) override;
    void LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation orientation,
                       const AdRequest& request, LoadCallback<AppOpenAd> done) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    std::string DeviceId() const override;

    // Plumbing shared with the simulated consent service: one scheduler, one callback thread.
    // `Schedule` runs `task` on the callback thread `delay` seconds of service time from now,
    // after every earlier task of the same `orderKey` (0: no ordering); `PostMain` runs it in the
    // next main-thread step; `DrawLatency` draws a latency from the settings' range.
    void Schedule(std::function<void()> task, double delay, std::uint64_t orderKey = 0);
    void PostMain(std::function<void()> task);
    double DrawLatency();
    std::uint64_t NewOrderKey();
    Engine::Runtime* AttachedRuntime() const;  // main thread
    Sim::OverlayKit& Overlay();                // main thread
    const Sim::HouseAds& Content() const;      // fixed after construction
    std::string Language() const;
    const std::string& AssetsDir() const;

    struct Core;  // shared with the ad objects, which may outlive the network

private:
    std::shared_ptr<Core> _core;
};

}  // namespace Sdk::Ads
