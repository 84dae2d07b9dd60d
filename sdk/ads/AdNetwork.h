#pragma once
// The ad network SDK as the ads library (lib/ads: the ads manager and its formats) sees it: the seam between
// the library and whatever serves the ads. The library includes this header (and ConsentService.h) and
// nothing else of sdk/. The program installs one implementation at start
// (`AdNetwork::Install`); the simulated network (sdk/ads/SimulatedAdNetwork.h) is one, a real
// network's client would be another, with no change to the library.
//
// Threads. Every completion and every event below may be delivered on a thread of the service's
// own (its worker), some time after the call that caused it — never inside that call. Handlers
// must therefore only store results into atomics or a mutex-guarded slot that the main thread
// reads in its frame step, since only the main thread touches the scene. Every operation of this
// header may be called from any thread (the ads library calls `LoadRewardedAd` from a close
// handler and a banner's `Show` from its loaded handler); whatever touches the scene (drawing
// the full-screen ad, the banner) the service itself does later on the main thread.
//
// Lifetime. Ad objects and banner views are shared: the service keeps its own reference while a
// load, show or event is pending, so a caller may drop its reference at any time. `Destroy` ends
// an object's life on the network: it is taken off screen, raises nothing more, and cannot be
// shown again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"  // Engine::ScreenOrientation
#include "sdk/ads/Event.h"

namespace Sdk::Ads {

// ---- plain values ----------------------------------------------------------------------------

// An error of a load or of a show. `GetMessage` is the error's message ("No fill."); `ToString`
// is its full text form, the one the ads library logs as "the error's text".
class AdError {
public:
    AdError() = default;
    AdError(int code, std::string message, std::string domain = "sim.ads")
        : _code(code), _message(std::move(message)), _domain(std::move(domain)) {}
    int GetCode() const { return _code; }
    const std::string& GetMessage() const { return _message; }
    const std::string& GetDomain() const { return _domain; }
    // "Code: 3, Message: No fill., Domain: sim.ads"
    std::string ToString() const;

    // Codes the services use.
    static constexpr int InternalError = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;
    static constexpr int AlreadyUsed = 4;  // show of an ad already shown or destroyed
    static constexpr int NotReady = 5;     // show refused by the network
    static constexpr int AppNotForeground = 6;

private:
    int _code = InternalError;
    std::string _message;
    std::string _domain;
};

// Response information of a loaded ad: which network and unit answered. `ToString` is the text the
// Parts log after "... loaded with response : ".
class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapter, std::string adUnitId, bool testAd)
        : _responseId(std::move(responseId)),
          _adapter(std::move(adapter)),
          _adUnitId(std::move(adUnitId)),
          _testAd(testAd) {}
    const std::string& GetResponseId() const { return _responseId; }
    const std::string& GetMediationAdapterClassName() const { return _adapter; }
    const std::string& GetAdUnitId() const { return _adUnitId; }
    bool IsTestAd() const { return _testAd; }
    // {"ResponseId":"sim-...","Adapter":"SimulatedHouseAds","AdUnitId":"...","TestAd":true}
    std::string ToString() const;

private:
    std::string _responseId, _adapter, _adUnitId;
    bool _testAd = false;
};

// Revenue of an ad: value in micros of the currency (a 64-bit integer) and an ISO currency code.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    std::int64_t Value = 0;
    std::string CurrencyCode;
    Precision PrecisionType = Precision::Estimated;
};

// The reward of a rewarded ad.
struct Reward {
    std::string Type;   // "coins"
    double Amount = 0;  // 1
};

// What initialization reports. The ads library does not examine it.
struct InitializationStatus {
    bool Ready = true;
    std::string Description;  // "SimulatedAdNetwork ready"
};

// Foreground / background of the app, reported by the app-state notifier.
enum class AppState { Foreground, Background };
const char* ToString(AppState state);  // "Foreground", "Background"

// Where a banner is anchored on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);  // "Top", "Bottom", ...

// A banner's size in density-independent units (dp). The service's screen is Screen::Width()
// pixels wide and 360 dp wide in portrait (640 dp in landscape), so one dp is
// Screen::Width() / 360 pixels in portrait: heights in pixels come from `BannerView::GetHeightInPixels`.
struct AdSize {
    enum class Type { Standard, AnchoredAdaptive };

    // The full-width marker: as a width, "the whole screen width".
    static constexpr int FullWidth = -1;

    int Width = 320;
    int Height = 50;
    Type AdType = Type::Standard;
    Engine::ScreenOrientation Orientation = Engine::ScreenOrientation::Portrait;  // adaptive only

    static AdSize Banner() { return {320, 50, Type::Standard}; }  // the standard banner
    static AdSize MediumRectangle() { return {300, 250, Type::Standard}; }
    bool operator==(const AdSize&) const = default;
};

// An ad request: its keyword set, and extras the network may read.
struct AdRequest {
    std::vector<std::string> Keywords;  // a set: AddKeyword does not add a duplicate
    void AddKeyword(const std::string& keyword);
};

// The request configuration: the test devices. A request from a listed device is served test ads.
// The service's own device id is `AdNetwork::DeviceId()`.
struct RequestConfiguration {
    std::vector<std::string> TestDeviceIds;
};

// ---- ad objects ------------------------------------------------------------------------------

// The events that every full-screen ad raises, in the order they happen on a show:
// opened, impression, paid, (clicked), closed — or failed-to-open alone.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual const std::string& GetAdUnitId() const = 0;
    // Null when the network gives none.
    virtual std::shared_ptr<const ResponseInfo> GetResponseInfo() const = 0;
    // The ad may be shown now: loaded, not shown yet, not destroyed, not expired.
    virtual bool CanShowAd() const = 0;
    // Ends the ad's life: off screen at once (at the next frame), nothing more is raised.
    virtual void Destroy() = 0;

    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
public:
    // Puts the ad on screen over the game. Opened (or failed-to-open) follows on the callback
    // thread; closed when the player closes it (its close control appears after 3 s).
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // Puts the ad on screen. `onUserEarnedReward` is called (on the callback thread) when the
    // countdown has run out, before the player closes the ad; closing earlier earns nothing.
    virtual void Show(std::function<void(Reward)> onUserEarnedReward) = 0;
    virtual Reward GetRewardItem() const = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

// A banner view: created with a unit id, a size and a position; off screen until `Show`.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual const std::string& GetAdUnitId() const = 0;
    // Loads (or reloads) the banner's content; loaded or failed-to-load follows.
    virtual void LoadAd(const AdRequest& request) = 0;
    // On screen / off screen. A banner without content stays off screen until it has loaded.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Off screen for good; nothing more is raised.
    virtual void Destroy() = 0;
    // The banner's size in screen pixels (from its ad size, known from creation).
    virtual float GetHeightInPixels() const = 0;
    virtual float GetWidthInPixels() const = 0;
    virtual std::shared_ptr<const ResponseInfo> GetResponseInfo() const = 0;  // null before a load

    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;
    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;  // a click opened the ad's address
    Event<> OnAdFullScreenContentClosed;
};

// ---- the service ---------------------------------------------------------------------------

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // The installed network. Before any `Install` (and after `Install(nullptr)`) it is the null
    // network: it accepts every call and never calls back (like a phone without a connection),
    // its banners are 50 dp high, its adaptive size is that of the standard banner.
    static AdNetwork& Instance();
    // Sets the network that `Instance` answers from now on (the program, at start, on the main
    // thread, before any library call; tests too). The previous one is released.
    static void Install(std::shared_ptr<AdNetwork> network);
    static std::shared_ptr<AdNetwork> Installed();  // null when the null network stands

    // Starts the network; `onComplete` follows on the callback thread. A second call does not
    // start it again: its `onComplete` follows with the same status.
    virtual void Initialize(std::function<void(InitializationStatus)> onComplete) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual RequestConfiguration GetRequestConfiguration() const = 0;

    // The app-state notifier: raised on the callback thread at every change between foreground
    // and background that the platform reports (through `NotifyAppState`).
    Event<AppState> AppStateChanged;
    // The program feeds the platform's focus here (not the library).
    virtual void NotifyAppState(AppState state) = 0;

    // Loads. Exactly one call of `done` follows, on the callback thread, with an ad and no error or
    // no ad and an error.
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> done) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> done) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation orientation,
                               const AdRequest& request, LoadCallback<AppOpenAd> done) = 0;

    // Banners. These two read the screen's size and orientation: call them on the main thread.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    // The anchored adaptive size for the current screen orientation at `width` dp
    // (`AdSize::FullWidth` for the whole screen width).
    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;

    // This device's id as the network knows it (32 hex digits), for test-device lists.
    virtual std::string DeviceId() const = 0;
};

}  // namespace Sdk::Ads
