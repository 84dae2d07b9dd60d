#pragma once
// What the simulated services draw over the game, on a canvas of their own above every other:
// the full-screen ad, the banners and the consent form. Main thread only. The layouts are scene
// files: the network's own (BuiltInLayouts.h), or those of the same name under <assets>/ads/ when
// it is given a folder that has them; the services fill in the house ad's texts, colour and icon.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "sdk/sim/HouseAds.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Sdk::Sim {

class OverlayKit {
public:
    // What the full-screen ad shows; `generation` 0 / format -1 means none.
    struct FullScreenView {
        std::uint64_t generation = 0;
        int format = -1;  // Sdk::Ads::AdFormat
        int contentIndex = -1;
        bool test = false;
        bool closeVisible = false;
        bool rewardEarned = false;
        int countdown = 0;  // whole seconds left
        bool operator==(const FullScreenView&) const = default;
    };
    struct BannerViewData {
        std::uint64_t key;
        int position;  // Sdk::Ads::AdPosition
        int widthDp;
        float widthPx, heightPx;
        int contentIndex;
        bool test;
    };
    using BannerViews = std::vector<BannerViewData>;

    OverlayKit();
    ~OverlayKit();

    // `assetsDir` empty: the built-in layouts only. Bad data in a layout throws Engine::DataError.
    void Attach(Engine::Runtime& runtime, const std::string& assetsDir);
    void Detach();
    bool Attached() const { return _runtime != nullptr; }
    // The services' step, run once per frame on the main thread (after the UI's taps).
    void SetStep(std::function<void()> step) { _step = std::move(step); }
    void SetTapHandlers(std::function<void()> close, std::function<void()> ad, std::function<void()> banner);
    void SetLanguage(const std::string& language);

    std::uint64_t BannerGeneration() const { return _bannerGeneration; }
    void SetBannerGeneration(std::uint64_t g) { _bannerGeneration = g; }
    BannerViews& PendingBanners() { return _pendingBanners; }

    // The full-screen ad's objects while one shows (null otherwise): another network's additions.
    Engine::GameObject* FullScreen() const { return _fullScreen.Get(); }

    // Brings the drawing in line with the view; `banners` is null when they have not changed.
    void Sync(const FullScreenView& view, const BannerViews* banners, const HouseAds& content);

    // The consent form.
    void ShowConsentForm(const HouseAds& content, std::function<void()> accept, std::function<void()> decline,
                         std::function<void()> close);
    void HideConsentForm();
    bool ConsentFormShowing() const;

private:
    struct Hook : Engine::FrameHook {
        OverlayKit* kit = nullptr;
        void DispatchInput() override;
    };
    Engine::GameObject* Canvas();
    Engine::GameObject* Build(const Engine::Json& layout, const char* file);
    void ShowFullScreen(const FullScreenView& view, const HouseAds& content);
    void UpdateFullScreen(const FullScreenView& view, const HouseAds& content);
    void DestroyObject(Engine::Ref<Engine::GameObject>& o);
    const std::string& T(const HouseAds& content, const char* key) const {
        return content.Text(key, _language);
    }

    Engine::Runtime* _runtime = nullptr;
    Hook _hook;
    std::function<void()> _step, _onClose, _onAd, _onBanner;
    std::string _language = "en";
    std::string _scratch;
    Engine::JsonBox _canvasLayout, _fullScreenLayout, _bannerLayout, _consentLayout;

    Engine::Ref<Engine::GameObject> _canvas;
    Engine::Ref<Engine::GameObject> _fullScreen;
    Engine::Text* _countdownLabel = nullptr;
    Engine::GameObject* _closeButton = nullptr;
    FullScreenView _shown;

    std::uint64_t _bannerGeneration = ~0ull;
    BannerViews _pendingBanners;
    std::vector<Engine::Ref<Engine::GameObject>> _banners;
    int _screenW = 0, _screenH = 0;

    Engine::Ref<Engine::GameObject> _consent;
};

}  // namespace Sdk::Sim
