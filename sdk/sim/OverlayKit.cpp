#include "sdk/sim/OverlayKit.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/sim/BuiltInLayouts.h"

namespace Sdk::Sim {

namespace {

enum { Interstitial = 0, Rewarded = 1, AppOpen = 2 };

Engine::Json* FindNode(Engine::Json& node, std::string_view name) {
    if (node.is_object()) {
        if (node.contains("name") && node["name"] == name) return &node;
        for (const char* list : {"objects", "children"})
            if (node.contains(list))
                for (auto& child : node[list])
                    if (auto* hit = FindNode(child, name)) return hit;
    }
    return nullptr;
}

// Sets a field of the first component of `type` on the object `name` of a layout, when both exist.
void Patch(Engine::Json& layout, std::string_view name, std::string_view type, const char* field,
           Engine::Json value) {
    Engine::Json* node = FindNode(layout, name);
    if (!node || !node->contains("components")) return;
    for (auto& c : (*node)["components"])
        if (c.contains("type") && c["type"] == type) {
            c[field] = std::move(value);
            return;
        }
}

void SetActiveIn(Engine::Json& layout, std::string_view name, bool active) {
    if (Engine::Json* node = FindNode(layout, name)) (*node)["active"] = active;
}

Engine::GameObject* FindIn(Engine::GameObject& o, std::string_view name) {
    if (o.Name() == name) return &o;
    for (auto& c : o.Children())
        if (auto* hit = FindIn(*c, name)) return hit;
    return nullptr;
}

void OnTap(Engine::GameObject* root, std::string_view name, std::function<void()> fn) {
    if (!root) return;
    if (auto* o = FindIn(*root, name))
        if (auto* b = o->GetComponent<Engine::Button>()) b->AddListener(std::move(fn));
}

void Fill(std::string& out, const std::string& pattern, int number) {
    out.clear();
    const auto at = pattern.find("{0}");
    if (at == std::string::npos) {
        out += pattern;
        return;
    }
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", number);
    out.append(pattern, 0, at);
    out.append(digits, static_cast<std::size_t>(n));
    out.append(pattern, at + 3, std::string::npos);
}

}  // namespace

OverlayKit::OverlayKit() {
    _hook.kit = this;
    _pendingBanners.reserve(8);
    _banners.reserve(8);
    _scratch.reserve(64);
}

OverlayKit::~OverlayKit() { Detach(); }

void OverlayKit::Hook::DispatchInput() {
    if (kit->_step) kit->_step();
    // A full-screen ad or the consent form on screen takes every finger and key: a swipe or a
    // key under it must not reach the game.
    if (kit->_fullScreen || kit->_consent) Engine::Input::Withhold();
}

void OverlayKit::Attach(Engine::Runtime& runtime, const std::string& assetsDir) {
    Detach();
    // The network's own layouts, unless the game's folder brings one of its own.
    auto read = [&](const char* name) {
        const std::string path = assetsDir.empty() ? std::string() : assetsDir + "/ads/" + name;
        const bool own = !path.empty() && std::filesystem::exists(path);
        const std::string source = own ? path : std::string("built-in ") + name;
        Engine::Json layout = own ? Engine::SceneLoader::ParseFile(path)
                                  : Engine::SceneLoader::ParseText(BuiltInLayout(name), source);
        // Every object and field now, as the scenes are checked: not at the first ad on screen.
        Engine::Scene staging(-1, "staging");
        Engine::SceneLoader::Build(layout, source, staging);
        return layout;
    };
    _canvasLayout = read("AdCanvas.json");
    _fullScreenLayout = read("FullScreenAd.json");
    _bannerLayout = read("BannerAd.json");
    _consentLayout = read("ConsentForm.json");
    _runtime = &runtime;
    _runtime->AddHook(&_hook);
    _bannerGeneration = ~0ull;
}

void OverlayKit::Detach() {
    if (!_runtime) return;
    if (Engine::Runtime::TryCurrent() == _runtime) {
        _runtime->RemoveHook(&_hook);
        DestroyObject(_canvas);
    }
    _runtime = nullptr;
    _fullScreen = nullptr;
    _banners.clear();
    _consent = nullptr;
    _countdownLabel = nullptr;
    _closeButton = nullptr;
    _shown = {};
}

void OverlayKit::SetTapHandlers(std::function<void()> close, std::function<void()> ad,
                                std::function<void()> banner) {
    _onClose = std::move(close);
    _onAd = std::move(ad);
    _onBanner = std::move(banner);
}

void OverlayKit::SetLanguage(const std::string& language) {
    if (_language != language) _language = language;
}

void OverlayKit::DestroyObject(Engine::Ref<Engine::GameObject>& o) {
    if (auto* g = o.Get(); g && _runtime) _runtime->DestroyImmediate(g);
    o = nullptr;
}

Engine::GameObject* OverlayKit::Canvas() {
    if (auto* c = _canvas.Get()) return c;
    Engine::Template t("assets/ads/AdCanvas.json", *_canvasLayout);
    auto* c = _runtime->Instantiate(t);
    _runtime->DontDestroyOnLoad(c);
    _canvas = c;
    return c;
}

Engine::GameObject* OverlayKit::Build(const Engine::Json& layout, const char* file) {
    Engine::Template t(std::string("assets/ads/") + file, layout);
    return _runtime->Instantiate(t, Canvas());
}

void OverlayKit::Sync(const FullScreenView& view, const BannerViews* banners, const HouseAds& content) {
    if (!_runtime) return;
    // Full-screen ad.
    if (view.format < 0) {
        if (_shown.format >= 0) {
            DestroyObject(_fullScreen);
            _countdownLabel = nullptr;
            _closeButton = nullptr;
            _shown = {};
        }
    } else if (!(view == _shown)) {
        if (_shown.format < 0 || !_fullScreen) ShowFullScreen(view, content);
        UpdateFullScreen(view, content);
        _shown = view;
    }
    // A new screen size changes the banners' pixels: draw them again.
    if (Engine::Screen::Width() != _screenW || Engine::Screen::Height() != _screenH) {
        _screenW = Engine::Screen::Width();
        _screenH = Engine::Screen::Height();
        _bannerGeneration = ~0ull;  // the next step rebuilds
    }
    if (!banners) return;
    for (auto& b : _banners) DestroyObject(b);
    _banners.clear();
    if (banners->empty()) return;  // the canvas is made when there is something to draw on it
    Engine::GameObject* canvas = Canvas();
    const auto* cv = canvas->GetComponent<Engine::Canvas>();
    const float scale = cv ? cv->ScaleFactor(_screenW, _screenH) : 1.0f;
    for (const auto& b : *banners) {
        Engine::Json layout = *_bannerLayout;
        if (b.contentIndex >= 0 && b.contentIndex < static_cast<int>(content.ads.size())) {
            const auto& ad = content.ads[b.contentIndex];
            Patch(layout, "BannerAd", "Image", "color", ad.color);
            Patch(layout, "BannerIcon", "Image", "icon", ad.icon);
            Patch(layout, "BannerTitle", "Text", "text", HouseAds::Pick(ad.title, _language));
            Patch(layout, "BannerCta", "Text", "text", HouseAds::Pick(ad.cta, _language));
        }
        Patch(layout, "BannerTestLabel", "Text", "text", T(content, b.test ? "testAd" : "ad"));
        auto* o = Build(layout, "BannerAd.json");
        if (auto* rt = Engine::RectTransform::Of(*o)) {
            // Position values: Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center.
            const bool top = b.position == 0 || b.position == 2 || b.position == 3;
            const float y = b.position == 6 ? 0.5f : (top ? 1.0f : 0.0f);
            const float x = (b.position == 2 || b.position == 4)   ? 0.0f
                            : (b.position == 3 || b.position == 5) ? 1.0f
                                                                   : 0.5f;
            const float h = b.heightPx / scale;
            const bool full = b.widthPx >= static_cast<float>(_screenW) - 0.5f;
            rt->anchorMin = {full ? 0.0f : x, y};
            rt->anchorMax = {full ? 1.0f : x, y};
            rt->pivot = {full ? 0.5f : x, y};
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {full ? 0.0f : b.widthPx / scale, h};
        }
        OnTap(o, "BannerAd", [this] {
            if (_onBanner) _onBanner();
        });
        _banners.emplace_back(o);
    }
}

void OverlayKit::ShowFullScreen(const FullScreenView& view, const HouseAds& content) {
    DestroyObject(_fullScreen);
    Engine::Json layout = *_fullScreenLayout;
    if (view.contentIndex >= 0 && view.contentIndex < static_cast<int>(content.ads.size())) {
        const auto& ad = content.ads[view.contentIndex];
        Patch(layout, "AdCard", "Image", "color", ad.color);
        Patch(layout, "AdIcon", "Image", "icon", ad.icon);
        Patch(layout, "AdTitle", "Text", "text", HouseAds::Pick(ad.title, _language));
        Patch(layout, "AdBody", "Text", "text", HouseAds::Pick(ad.body, _language));
        Patch(layout, "AdCtaLabel", "Text", "text", HouseAds::Pick(ad.cta, _language));
    }
    Patch(layout, "AdTestLabel", "Text", "text", T(content, view.test ? "testAd" : "ad"));
    Patch(layout, "AdCloseLabel", "Text", "text", T(content, view.format == AppOpen ? "continue" : "close"));
    SetActiveIn(layout, "AdCountdownLabel", view.format != AppOpen);
    if (view.format == AppOpen) {
        // "Continue to the game" is a wide button at the bottom, not a corner cross.
        if (Engine::Json* n = FindNode(layout, "AdCloseButton"))
            (*n)["rect"] = Engine::Json::parse(
                R"({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-160, 170], "position": [0, 90]})");
    }
    auto* o = Build(layout, "FullScreenAd.json");
    _fullScreen = o;
    auto* label = FindIn(*o, "AdCountdownLabel");
    _countdownLabel = label ? label->GetComponent<Engine::Text>() : nullptr;
    _closeButton = FindIn(*o, "AdCloseButton");
    OnTap(o, "AdCloseButton", [this] {
        if (_onClose) _onClose();
    });
    OnTap(o, "AdClickArea", [this] {
        if (_onAd) _onAd();
    });
}

void OverlayKit::UpdateFullScreen(const FullScreenView& view, const HouseAds& content) {
    if (_closeButton && _closeButton->ActiveSelf() != view.closeVisible)
        _closeButton->SetActive(view.closeVisible);
    if (!_countdownLabel) return;
    if (view.format == Rewarded) {
        if (view.rewardEarned)
            _scratch = T(content, "rewardEarned");
        else
            Fill(_scratch, T(content, "rewardIn"), view.countdown);
    } else if (view.format == Interstitial) {
        if (view.closeVisible)
            _scratch.clear();
        else
            Fill(_scratch, T(content, "closeIn"), view.countdown);
    } else {
        _scratch.clear();
    }
    // A screen reader hears the countdown as it changes, in the player's language.
    if (_scratch != _countdownLabel->text() && !_scratch.empty() && _runtime)
        _runtime->GetPlatform().Announce(_scratch);
    _countdownLabel->SetText(_scratch);
}

void OverlayKit::ShowConsentForm(const HouseAds& content, std::function<void()> accept,
                                 std::function<void()> decline, std::function<void()> close) {
    if (!_runtime) return;
    DestroyObject(_consent);
    Engine::Json layout = *_consentLayout;
    Patch(layout, "ConsentTitle", "Text", "text", T(content, "consentTitle"));
    Patch(layout, "ConsentBody", "Text", "text", T(content, "consentBody"));
    Patch(layout, "ConsentAcceptLabel", "Text", "text", T(content, "consentAccept"));
    Patch(layout, "ConsentDeclineLabel", "Text", "text", T(content, "consentDecline"));
    auto* o = Build(layout, "ConsentForm.json");
    _consent = o;
    OnTap(o, "ConsentAcceptButton", std::move(accept));
    OnTap(o, "ConsentDeclineButton", std::move(decline));
    OnTap(o, "ConsentCloseButton", std::move(close));
}

void OverlayKit::HideConsentForm() { DestroyObject(_consent); }

bool OverlayKit::ConsentFormShowing() const { return static_cast<bool>(_consent); }

}  // namespace Sdk::Sim
