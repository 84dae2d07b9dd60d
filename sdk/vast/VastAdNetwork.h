#pragma once
// An ad network that serves the full-screen formats from any ad server speaking VAST (2.0 to 4.3):
// a load asks the format's tag, follows its wrappers and picks the media file on the network's own
// worker thread; a showing plays the creative full screen in the services' overlay and reports
// its impression, its progress (start, quartiles, complete), skips, closes, pauses and clicks to
// every tracker of the chain, each once and in order, from a second worker, never waiting for
// them. A rewarded ad pays only when its creative has played to the end.
//
// Banners are not served by VAST: banner views stay empty (no fill), as with no connection.
//
// Threads: loads answer on the load worker; ad events come from the main-thread step (the frame
// hook), later than the call that caused them. `SetPrivacy` and `SetTag` may be called from any
// thread; the workers read copies taken under the network's lock.

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/ads/AdNetwork.h"
#include "sdk/vast/Http.h"
#include "sdk/vast/Media.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Vast {

enum class Format { Interstitial, Rewarded, AppOpen };

struct VastSettings {
    // The VAST tag of each format, with macros; empty: that format is not filled.
    std::string interstitialTag, rewardedTag, appOpenTag;
    HttpLimits limits;  // per request
    // The creative's media file is downloaded with the ad (before the load answers), within these.
    HttpLimits mediaLimits{20, 16u << 20, 5};
    double interstitialCloseDelay = 3.0;  // seconds until an interstitial's close shows
    MediaNeeds media;                     // the screen's size is taken at each load when attached
    std::string assetsDir;                // the overlay's layouts and texts
    std::string deviceId = "5A0C9E2B7D4F41838C6E1B9A2F7D3E05";
    // Seconds a static image creative stays before its close shows.
    double imageCloseDelay = 3.0;
    std::map<std::string, std::string> learnMore;  // the click's caption by language (en, es, ru)
};

const char* ToString(Format format);  // "interstitial", "rewarded", "appOpen"
std::optional<Format> ParseFormat(std::string_view text);

// assets/ads/vast.json: the VAST settings and which formats VAST serves.
struct VastConfig {
    VastSettings settings;
    std::array<bool, 3> served{};  // by Format: true when VAST serves it, else the simulated network
    // A missing file gives the defaults (nothing served by VAST); bad data throws Engine::DataError
    // naming the file and the field ("vast.json: formats.rewarded.tag: ...").
    static VastConfig FromFile(const std::string& path);
};

// What tests and the automation protocol can read back.
struct VastState {
    std::string showing;  // "", "interstitial", "rewarded", "appOpen"
    double position = 0;  // seconds of the creative played
    double duration = 0;
    bool closeVisible = false;
    bool rewardEarned = false;
    bool paused = false;
    std::string media;                    // the chosen media file's address ("" for an image)
    int videoWidth = 0, videoHeight = 0;  // the picture on screen now (0 before the first)
    int podPosition = 1, podLength = 1;   // which ad of a pod is on screen, from 1
};

class VastAdNetwork final : public Ads::AdNetwork {
public:
    explicit VastAdNetwork(VastSettings settings = {});
    ~VastAdNetwork() override;  // stops the workers; trackers not yet sent are dropped

    // Draws on this runtime from now on; the frame hook then moves the playback (main thread).
    void Attach(Engine::Runtime& runtime);
    void Detach();

    void SetTag(Format format, std::string tag);
    std::string Tag(Format format) const;
    // The consent answer for [GDPR]/[GDPRCONSENT] and the gdpr/gdpr_consent parameters of tag requests.
    void SetPrivacy(bool gdprApplies, std::string tcString);
    void SetLimitAdTracking(bool limited);
    void SetLanguage(const std::string& language);  // the overlay's texts: en, es, ru (main thread)

    // The main-thread step without a runtime (tests): the playback moves by `seconds`.
    void Advance(double seconds);
    bool TapClose();
    bool TapAd();
    VastState State() const;
    // Blocks until both workers have nothing left (tests).
    void WaitIdle();

    // AdNetwork
    void Initialize(std::function<void(Ads::InitializationStatus)> onComplete) override;
    void SetRequestConfiguration(const Ads::RequestConfiguration& configuration) override;
    Ads::RequestConfiguration GetRequestConfiguration() const override;
    void NotifyAppState(Ads::AppState state) override;
    void LoadInterstitialAd(const std::string& adUnitId, const Ads::AdRequest& request,
                            Ads::LoadCallback<Ads::InterstitialAd> done) override;
    void LoadRewardedAd(const std::string& adUnitId, const Ads::AdRequest& request,
                        Ads::LoadCallback<Ads::RewardedAd> done) override;
    void LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation orientation,
                       const Ads::AdRequest& request, Ads::LoadCallback<Ads::AppOpenAd> done) override;
    std::shared_ptr<Ads::BannerView> CreateBannerView(const std::string& adUnitId, Ads::AdSize size,
                                                      Ads::AdPosition position) override;
    Ads::AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    std::string DeviceId() const override;

    struct Core;  // shared with the ad objects, which may outlive the network

private:
    std::shared_ptr<Core> _core;
};

}  // namespace Sdk::Vast
