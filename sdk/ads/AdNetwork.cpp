#include "sdk/ads/AdNetwork.h"

#include <fmt/format.h>
#include <algorithm>
#include <mutex>

namespace Sdk::Ads {

std::string AdError::ToString() const {
    return fmt::format("Code: {}, Message: {}, Domain: {}", _code, _message, _domain);
}

std::string ResponseInfo::ToString() const {
    return fmt::format(R"({{"ResponseId":"{}","Adapter":"{}","AdUnitId":"{}","TestAd":{}}})", _responseId,
                       _adapter, _adUnitId, _testAd ? "true" : "false");
}

const char* ToString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    return "Bottom";
}

void AdRequest::AddKeyword(const std::string& keyword) {
    if (std::find(Keywords.begin(), Keywords.end(), keyword) == Keywords.end()) Keywords.push_back(keyword);
}

namespace {

// The network of a phone without a connection: every call is accepted, nothing ever answers.
class NullBanner final : public BannerView {
public:
    NullBanner(std::string unit, AdSize size) : _unit(std::move(unit)), _size(size) {}
    const std::string& GetAdUnitId() const override { return _unit; }
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
    float GetHeightInPixels() const override { return static_cast<float>(_size.Height); }
    float GetWidthInPixels() const override { return static_cast<float>(_size.Width); }
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const override { return nullptr; }

private:
    std::string _unit;
    AdSize _size;
};

class NullNetwork final : public AdNetwork {
public:
    void Initialize(std::function<void(InitializationStatus)>) override {}
    void SetRequestConfiguration(const RequestConfiguration& c) override {
        std::lock_guard lock(_m);
        _config = c;
    }
    RequestConfiguration GetRequestConfiguration() const override {
        std::lock_guard lock(_m);
        return _config;
    }
    void NotifyAppState(AppState) override {}
    void LoadInterstitialAd(const std::string&, const AdRequest&, LoadCallback<InterstitialAd>) override {}
    void LoadRewardedAd(const std::string&, const AdRequest&, LoadCallback<RewardedAd>) override {}
    void LoadAppOpenAd(const std::string&, Engine::ScreenOrientation, const AdRequest&,
                       LoadCallback<AppOpenAd>) override {}
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition) override {
        return std::make_shared<NullBanner>(unit, size);
    }
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int) override {
        return AdSize::Banner();
    }
    std::string DeviceId() const override { return "00000000000000000000000000000000"; }

private:
    mutable std::mutex _m;
    RequestConfiguration _config;
};

std::mutex g_mutex;
std::shared_ptr<AdNetwork> g_installed;

AdNetwork& NullInstance() {
    static NullNetwork null;
    return null;
}

}  // namespace

AdNetwork& AdNetwork::Instance() {
    std::lock_guard lock(g_mutex);
    return g_installed ? *g_installed : NullInstance();
}

std::shared_ptr<AdNetwork> AdNetwork::Installed() {
    std::lock_guard lock(g_mutex);
    return g_installed;
}

void AdNetwork::Install(std::shared_ptr<AdNetwork> network) {
    std::shared_ptr<AdNetwork> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_installed);
        g_installed = std::move(network);
    }
    // `old` is released here, outside the lock: a simulated network stops its worker first.
}

}  // namespace Sdk::Ads
