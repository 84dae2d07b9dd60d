#include "sdk/vast/VastAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "sdk/sim/HouseAds.h"
#include "sdk/sim/OverlayKit.h"
#include "sdk/vast/Chain.h"
#include "sdk/vast/Macros.h"
#include "sdk/vast/Video.h"
#include "sdk/vast/VideoSurface.h"

namespace Sdk::Vast {
namespace {

using Ads::AdError;

// One thread running posted tasks in order.
class Worker {
public:
    Worker() : _thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(_m);
            _stop = true;
            _tasks.clear();
        }
        _cv.notify_all();
        // The last owner may let go on this very thread (an ad's event handler): it cannot wait
        // for itself.
        if (std::this_thread::get_id() == _thread.get_id())
            _thread.detach();
        else
            _thread.join();
    }
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(_m);
            if (_stop) return;
            _tasks.push_back(std::move(task));
        }
        _cv.notify_all();
    }
    void WaitIdle() {
        std::unique_lock lock(_m);
        _idle.wait(lock, [&] { return _stop || (_tasks.empty() && !_busy); });
    }

private:
    void Run() {
        std::unique_lock lock(_m);
        while (true) {
            _cv.wait(lock, [&] { return _stop || !_tasks.empty(); });
            if (_stop) return;
            auto task = std::move(_tasks.front());
            _tasks.pop_front();
            _busy = true;
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            _busy = false;
            if (_tasks.empty()) _idle.notify_all();
        }
    }
    std::mutex _m;
    std::condition_variable _cv, _idle;
    std::deque<std::function<void()>> _tasks;
    bool _stop = false, _busy = false;
    std::thread _thread;
};

}  // namespace

const char* ToString(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::AppOpen:
            return "appOpen";
    }
    return "";
}

std::optional<Format> ParseFormat(std::string_view text) {
    for (Format f : {Format::Interstitial, Format::Rewarded, Format::AppOpen})
        if (text == ToString(f)) return f;
    return std::nullopt;
}

namespace {

[[noreturn]] void Bad(const std::string& file, const std::string& field, const std::string& what) {
    throw Engine::DataError(file + ": " + field + ": " + what);
}

double Seconds(const Engine::Json& j, const std::string& file, const std::string& field) {
    if (!j.is_number() || !(j.get<double>() > 0) || j.get<double>() > 60)
        Bad(file, field, "expected seconds above 0, at most 60");
    return j.get<double>();
}

void OnlyKeys(const Engine::Json& j, std::initializer_list<const char*> keys, const std::string& file,
              const std::string& at) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            Bad(file, at.empty() ? it.key() : at + "." + it.key(), "unknown setting");
}

}  // namespace

VastConfig VastConfig::FromFile(const std::string& path) {
    VastConfig c;
    if (path.empty() || !std::filesystem::exists(path)) return c;
    const std::string file = std::filesystem::path(path).filename().string();
    const Engine::Json doc = Engine::SceneLoader::ParseFile(path);
    if (!doc.is_object()) Bad(file, "(top)", "expected an object");
    OnlyKeys(doc, {"requestTimeout", "maxBytes", "interstitialCloseDelay", "formats", "learnMore"}, file, "");
    if (doc.contains("requestTimeout"))
        c.settings.limits.timeoutSeconds = Seconds(doc["requestTimeout"], file, "requestTimeout");
    if (doc.contains("interstitialCloseDelay"))
        c.settings.interstitialCloseDelay =
            Seconds(doc["interstitialCloseDelay"], file, "interstitialCloseDelay");
    if (doc.contains("maxBytes")) {
        const auto& m = doc["maxBytes"];
        if (!m.is_number_unsigned() || m.get<std::uint64_t>() < 1024 ||
            m.get<std::uint64_t>() > MaxDocumentBytes)
            Bad(file, "maxBytes",
                "expected a whole number of bytes from 1024 to " + std::to_string(MaxDocumentBytes));
        c.settings.limits.maxBytes = m.get<std::size_t>();
    }
    if (doc.contains("learnMore")) {
        const auto& t = doc["learnMore"];
        if (!t.is_object()) Bad(file, "learnMore", "expected texts by language");
        for (const char* lang : {"en", "es", "ru"}) {
            if (!t.contains(lang) || !t[lang].is_string() || t[lang].get<std::string>().empty())
                Bad(file, std::string("learnMore.") + lang, "expected a text");
            c.settings.learnMore[lang] = t[lang].get<std::string>();
        }
    }
    if (doc.contains("formats")) {
        const auto& fs = doc["formats"];
        if (!fs.is_object()) Bad(file, "formats", "expected an object by format");
        for (auto it = fs.begin(); it != fs.end(); ++it) {
            const std::string at = "formats." + it.key();
            const auto format = ParseFormat(it.key());
            if (!format)
                Bad(file, at, "unknown format (interstitial, rewarded, appOpen; VAST serves no banners)");
            const auto& f = it.value();
            if (!f.is_object()) Bad(file, at, "expected an object");
            OnlyKeys(f, {"network", "tag"}, file, at);
            std::string tag;
            if (f.contains("tag")) {
                if (!f["tag"].is_string()) Bad(file, at + ".tag", "expected a VAST tag address");
                tag = f["tag"].get<std::string>();
                if (!tag.empty() && !IsWebUrl(tag))
                    Bad(file, at + ".tag", "expected an http or https address");
            }
            if (f.contains("network")) {
                if (f["network"] == "vast")
                    c.served[static_cast<int>(*format)] = true;
                else if (f["network"] != "simulated")
                    Bad(file, at + ".network", "expected \"simulated\" or \"vast\"");
            }
            (*format == Format::Interstitial ? c.settings.interstitialTag
             : *format == Format::Rewarded   ? c.settings.rewardedTag
                                             : c.settings.appOpenTag) = tag;
        }
    }
    return c;
}

namespace {

// What a load found: the ad to play and the one creative of it that is shown.
struct Loaded {
    Format format = Format::Interstitial;
    std::string unitId;
    Ad ad;
    std::optional<Linear> linear;
    MediaFile media;                                // of the linear
    std::shared_ptr<const std::string> mediaBytes;  // downloaded with the ad
    std::optional<StaticResource> image;            // a static creative instead
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<std::string> imageViews;  // a companion's creativeView trackers
};

bool HasParam(const std::string& url, const std::string& name) {
    return url.find("?" + name + "=") != std::string::npos || url.find("&" + name + "=") != std::string::npos;
}

}  // namespace

struct VastAdNetwork::Core {
    mutable std::mutex m;
    VastSettings settings;
    std::optional<bool> gdprApplies;
    std::string tcString;
    bool limitAdTracking = false;
    Ads::RequestConfiguration configuration;
    std::mt19937 random{std::random_device{}()};
    std::vector<std::function<void()>> mainPosts;  // guarded by m
    bool initialized = false;

    // Main thread only.
    Engine::Runtime* runtime = nullptr;
    Sim::OverlayKit overlay;
    Sim::HouseAds content;
    std::string language = "en";
    double lastClock = -1;
    std::uint64_t generation = 0;
    Sim::OverlayKit::FullScreenView shownView;
    Engine::Ref<Engine::GameObject> videoObject;
    VideoFrame lastFrame;
    std::atomic<bool> background{false};

    struct Showing {
        std::shared_ptr<Ads::FullScreenAd> ad;  // its events
        std::shared_ptr<const Loaded> data;
        std::function<void(Ads::Reward)> onReward;
        double position = 0;
        bool paused = false;
        bool completed = false;
        std::vector<bool> fired;  // per tracking event of the linear
        std::unique_ptr<VideoDecoder> video;
        bool quartile[3] = {false, false, false};
    };
    std::optional<Showing> showing;

    // Last: the workers stop (and join) before anything they use goes.
    Worker trackers;
    Worker loads;

    MacroValues Values() {
        std::lock_guard lock(m);
        MacroValues v;
        v.gdprApplies = gdprApplies;
        v.tcString = tcString;
        v.limitAdTracking = limitAdTracking;
        v.cacheBuster = static_cast<std::uint32_t>(random() % 100000000u);
        v.now = std::chrono::system_clock::now();
        return v;
    }
    HttpLimits Limits() {
        std::lock_guard lock(m);
        return settings.limits;
    }

    // Fire-and-forget: the trackers' requests go out in this order from the tracker worker.
    void Fire(const std::vector<std::string>& urls, MacroValues values) {
        const HttpLimits limits = Limits();
        for (const std::string& url : urls) {
            values.cacheBuster =
                static_cast<std::uint32_t>((values.cacheBuster * 1103515245u + 12345u) % 100000000u);
            std::string expanded = ExpandMacros(url, values);
            if (!IsWebUrl(expanded)) {
                Engine::Log::Warning("VAST: a tracker is not an http or https address, not sent: " + url);
                continue;
            }
            trackers.Post([expanded = std::move(expanded), limits] {
                const Fetched f = HttpGet(expanded, limits);
                if (!f.body) Engine::Log::Info("VAST: tracker " + expanded + " failed: " + f.error);
            });
        }
    }
    void FireError(const std::vector<std::string>& urls, ErrorCode code, const std::string& assetUri = {}) {
        MacroValues v = Values();
        v.errorCode = static_cast<int>(code);
        v.assetUri = assetUri;
        Fire(urls, v);
    }

    void PostMain(std::function<void()> task) {
        std::lock_guard lock(m);
        mainPosts.push_back(std::move(task));
    }

    // The worker's part of a load: the tag, its chain, the creative. Null with an error to report.
    std::shared_ptr<const Loaded> Load(Format format, const std::string& unitId, std::string& why,
                                       int& code) {
        std::string tag;
        MediaNeeds needs;
        {
            std::lock_guard lock(m);
            tag = format == Format::Interstitial ? settings.interstitialTag
                  : format == Format::Rewarded   ? settings.rewardedTag
                                                 : settings.appOpenTag;
            needs = settings.media;
        }
        code = AdError::NoFill;
        if (tag.empty()) {
            why = "no VAST tag is set for " + std::string(ToString(format));
            return nullptr;
        }
        MacroValues values = Values();
        std::string url = ExpandMacros(tag, values);
        if (values.gdprApplies && !HasParam(url, "gdpr")) {
            url += (url.find('?') == std::string::npos ? "?" : "&");
            url += "gdpr=" + std::string(*values.gdprApplies ? "1" : "0") +
                   "&gdpr_consent=" + UrlEncode(values.tcString);
        }
        if (!IsWebUrl(url)) {
            why = "the VAST tag is not an http or https address: " + tag;
            code = AdError::InvalidRequest;
            return nullptr;
        }
        const HttpLimits limits = Limits();
        const Fetched first = HttpGet(url, limits);
        if (!first.body) {
            why = "the ad server did not answer (" + first.error + ")";
            code = AdError::NetworkError;
            return nullptr;
        }
        ParseResult parsed = ParseVast(*first.body);
        if (!parsed.document) {
            why = "the ad server's answer was refused (" + std::to_string(static_cast<int>(parsed.error)) +
                  ", " + parsed.message + ")";
            return nullptr;
        }
        Resolution r = Resolve(*parsed.document, [&](const std::string& next) {
            return HttpGet(ExpandMacros(next, Values()), limits);
        });
        for (const ErrorReport& report : r.reports) {
            Engine::Log::Info("VAST: error " + std::to_string(static_cast<int>(report.code)) + ": " +
                              report.message);
            FireError(report.urls, report.code);
        }
        if (r.ads.empty()) {
            why = r.message;
            return nullptr;
        }
        // The first ad of the answer that this format can show.
        for (const Ad& ad : r.ads) {
            auto l = std::make_shared<Loaded>();
            l->format = format;
            l->unitId = unitId;
            l->ad = ad;
            bool hadLinear = false;
            for (const Creative& c : ad.creatives) {
                if (!c.linear || l->linear) continue;
                hadLinear = true;
                if (const MediaFile* media = ChooseMedia(*c.linear, needs)) {
                    l->linear = *c.linear;
                    l->media = *media;
                    l->clickThrough = c.linear->clickThrough;
                    l->clickTracking = c.linear->clickTracking;
                }
            }
            if (!l->linear && format == Format::Interstitial) {
                // A still image serves an interstitial: a non-linear's, else a companion's.
                for (const Creative& c : ad.creatives) {
                    for (const NonLinear& n : c.nonLinears)
                        if (n.image && !l->image) {
                            l->image = n.image;
                            l->clickThrough = n.clickThrough;
                            l->clickTracking = n.clickTracking;
                            for (const TrackingEvent& t : c.nonLinearTracking)
                                if (t.event == "creativeView") l->imageViews.push_back(t.url);
                        }
                    for (const Companion& comp : c.companions)
                        if (comp.image && !l->image) {
                            l->image = comp.image;
                            l->clickThrough = comp.clickThrough;
                            l->clickTracking = comp.clickTracking;
                            l->imageViews = comp.creativeView;
                        }
                }
            }
            if (l->linear) {
                // The media file comes with the ad, so that a showing never waits for the network.
                HttpLimits mediaLimits;
                {
                    std::lock_guard lock(m);
                    mediaLimits = settings.mediaLimits;
                }
                Fetched media = HttpGet(l->media.url, mediaLimits);
                if (!media.body) {
                    const ErrorCode failed =
                        media.error == "timed out" ? ErrorCode::MediaTimeout : ErrorCode::MediaNotFound;
                    FireError(ad.errors, failed, l->media.url);
                    why = "the media file did not come (" + media.error + ")";
                    continue;
                }
                if (std::string bad = ProbeVideo(*media.body); !bad.empty()) {
                    FireError(ad.errors, ErrorCode::MediaDisplayProblem, l->media.url);
                    why = "the media file does not play (" + bad + ")";
                    continue;
                }
                l->mediaBytes = std::make_shared<const std::string>(std::move(*media.body));
                return l;
            }
            if (l->image) return l;
            if (hadLinear) {
                FireError(ad.errors, ErrorCode::MediaUnsupported);
                why = "no media file this player can play (403)";
            } else {
                why = "the ad has no creative this format can show";
            }
        }
        return nullptr;
    }

    // ---- playback (main thread) ----

    void Begin(std::shared_ptr<Ads::FullScreenAd> ad, std::shared_ptr<const Loaded> data,
               std::function<void(Ads::Reward)> onReward) {
        if (showing) {
            ad->OnAdFullScreenContentFailed.Raise(
                AdError(AdError::NotReady, "Another ad is showing.", "vast"));
            return;
        }
        Showing s;
        s.ad = ad;
        s.data = data;
        s.onReward = std::move(onReward);
        if (data->linear) s.fired.assign(data->linear->tracking.size(), false);
        if (data->mediaBytes) {
            std::lock_guard lock(m);
            s.video = OpenVideo(data->mediaBytes, settings.media.screenWidth, settings.media.screenHeight);
        }
        s.paused = background.load();
        showing = std::move(s);
        ++generation;
        ad->OnAdFullScreenContentOpened.Raise();
        MacroValues v = Values();
        v.assetUri = data->linear ? data->media.url : data->image->url;
        v.contentPlayhead = 0;
        Fire(data->ad.impressions, v);
        if (data->linear) {
            FireEvent("creativeView", v);
            FireEvent("start", v);
        } else {
            Fire(data->imageViews, v);
        }
        ad->OnAdImpressionRecorded.Raise();
    }

    // The linear's trackers of one event not yet fired, in the document's order.
    void FireEvent(const std::string& event, const MacroValues& v) {
        if (!showing || !showing->data->linear) return;
        const auto& tracking = showing->data->linear->tracking;
        std::vector<std::string> urls;
        for (std::size_t i = 0; i < tracking.size(); ++i)
            if (tracking[i].event == event && !showing->fired[i]) {
                showing->fired[i] = true;
                urls.push_back(tracking[i].url);
            }
        Fire(urls, v);
    }

    double CloseDelay(const Loaded& d) const {
        if (d.format != Format::Interstitial) return 0;
        return d.image ? settings.imageCloseDelay : settings.interstitialCloseDelay;
    }

    void Play(double dt) {
        if (!showing || showing->paused) return;
        Showing& s = *showing;
        s.position += dt;
        if (!s.data->linear) return;
        const double duration = s.data->linear->duration;
        const double at = std::min(s.position, duration);
        MacroValues v = Values();
        v.assetUri = s.data->media.url;
        v.contentPlayhead = at;
        static const char* quartiles[] = {"firstQuartile", "midpoint", "thirdQuartile"};
        // Progress trackers and quartiles by their moment, so that they go out in playing order.
        const auto& tracking = s.data->linear->tracking;
        for (int q = 0; q < 3; ++q) {
            const double moment = duration * (q + 1) / 4.0;
            for (std::size_t i = 0; i < tracking.size(); ++i)
                if (tracking[i].event == "progress" && !s.fired[i] && tracking[i].offset &&
                    *tracking[i].offset <= std::min(at, moment)) {
                    s.fired[i] = true;
                    Fire({tracking[i].url}, v);
                }
            if (!s.quartile[q] && at >= moment) {
                s.quartile[q] = true;
                FireEvent(quartiles[q], v);
            }
        }
        for (std::size_t i = 0; i < tracking.size(); ++i)
            if (tracking[i].event == "progress" && !s.fired[i] && tracking[i].offset &&
                *tracking[i].offset <= at) {
                s.fired[i] = true;
                Fire({tracking[i].url}, v);
            }
        if (!s.completed && s.position >= duration) {
            s.completed = true;
            FireEvent("complete", v);
            if (s.data->format == Format::Rewarded && s.onReward) s.onReward(Ads::Reward{"coins", 1});
        }
    }

    bool CloseVisible() const {
        if (!showing) return false;
        return showing->position >= CloseDelay(*showing->data);
    }

    bool Close() {
        if (!showing || !CloseVisible()) return false;
        Showing s = std::move(*showing);
        showing.reset();
        if (s.data->linear) {
            MacroValues v = Values();
            v.assetUri = s.data->media.url;
            v.contentPlayhead = std::min(s.position, s.data->linear->duration);
            if (!s.completed) {
                const auto& skip = s.data->linear->skipOffset;
                const bool skippable = skip && s.position >= skip->At(s.data->linear->duration);
                Fire(Urls(*s.data, skippable ? "skip" : "closeLinear", s.fired), v);
            } else {
                Fire(Urls(*s.data, "closeLinear", s.fired), v);
            }
        }
        ++generation;
        s.ad->OnAdFullScreenContentClosed.Raise();
        return true;
    }

    static std::vector<std::string> Urls(const Loaded& d, const std::string& event,
                                         std::vector<bool>& fired) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < d.linear->tracking.size(); ++i)
            if (d.linear->tracking[i].event == event && !fired[i]) {
                fired[i] = true;
                out.push_back(d.linear->tracking[i].url);
            }
        return out;
    }

    bool Tap() {
        if (!showing) return false;
        const Loaded& d = *showing->data;
        if (!IsWebUrl(d.clickThrough)) return false;
        MacroValues v = Values();
        v.assetUri = d.linear ? d.media.url : d.image->url;
        v.contentPlayhead = showing->position;
        Fire(d.clickTracking, v);
        Engine::Application::OpenURL(ExpandMacros(d.clickThrough, v));
        showing->ad->OnAdClicked.Raise();
        return true;
    }

    void SetBackground(bool inBackground) {
        if (!showing || showing->paused == inBackground) return;
        showing->paused = inBackground;
        if (showing->video) showing->video->SetPaused(inBackground);
        if (showing->data->linear && !showing->completed) {
            MacroValues v = Values();
            v.assetUri = showing->data->media.url;
            v.contentPlayhead = showing->position;
            // Pause and resume may come at every trip to the background: not kept as fired.
            std::vector<std::string> urls;
            for (const TrackingEvent& t : showing->data->linear->tracking)
                if (t.event == (inBackground ? "pause" : "resume")) urls.push_back(t.url);
            Fire(urls, v);
        }
    }

    void Step(double dt) {
        std::vector<std::function<void()>> posts;
        {
            std::lock_guard lock(m);
            posts.swap(mainPosts);
        }
        for (auto& p : posts) p();
        Play(dt);
        lastFrame = showing && showing->video ? showing->video->FrameAt(showing->position) : VideoFrame{};
        Sync();
    }

    void Sync() {
        if (!runtime) return;
        Sim::OverlayKit::FullScreenView view;
        if (showing) {
            const Loaded& d = *showing->data;
            view.generation = generation;
            view.format =
                static_cast<int>(d.format);  // the overlay's formats start with these three, in order
            view.contentIndex = 0;
            view.closeVisible = CloseVisible();
            view.rewardEarned = showing->completed && d.format == Format::Rewarded;
            const double left = d.format == Format::Rewarded && d.linear
                                    ? d.linear->duration - showing->position
                                    : CloseDelay(d) - showing->position;
            view.countdown = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
            if (view.generation != shownView.generation) {
                Sim::HouseAd card;
                card.id = d.ad.id;
                card.icon = d.linear ? "🎬" : "🖼️";
                card.color = "#2B3A67";
                card.title = {{"en", d.ad.adTitle.empty() ? d.ad.adSystem : d.ad.adTitle}};
                card.body = {{"en", d.ad.adSystem}};
                card.cta = Sim::Localized(settings.learnMore.begin(), settings.learnMore.end());
                card.url = d.clickThrough;
                content.ads = {card};
            }
        }
        if (view != shownView) {
            const bool rebuilt = view.generation != shownView.generation;
            shownView = view;
            overlay.Sync(view, nullptr, content);
            if (rebuilt) AttachVideo();
        }
        if (showing && showing->video)
            if (Engine::GameObject* o = videoObject.Get())
                if (auto* surface = o->GetComponent<VideoSurface>()) surface->frame = lastFrame;
    }

    static Engine::GameObject* Find(Engine::GameObject& root, std::string_view name) {
        if (root.Name() == name) return &root;
        for (const auto& c : root.Children())
            if (Engine::GameObject* found = Find(*c, name)) return found;
        return nullptr;
    }

    // A video creative takes the overlay's whole screen: the house ad's card gives way to it,
    // keeping its click area, the countdown and the close control above the picture.
    void AttachVideo() {
        videoObject = {};
        lastFrame = {};
        Engine::GameObject* root = overlay.FullScreen();
        if (!showing || !showing->video || !root) return;
        Engine::GameObject* video = Find(*root, "AdVideo");
        if (!video) return;
        video->AddComponent<VideoSurface>();
        videoObject = video;
        for (const char* covered : {"AdIcon", "AdTitle", "AdBody"})
            if (Engine::GameObject* o = Find(*root, covered)) o->SetActive(false);
        if (Engine::GameObject* card = Find(*root, "AdCard"))
            if (auto* image = card->GetComponent<Engine::Image>()) image->color.a = 0;
    }
};

// ---- ad objects ----

namespace {

template <class Base>
class VastAd : public Base, public std::enable_shared_from_this<VastAd<Base>> {
public:
    VastAd(std::weak_ptr<VastAdNetwork::Core> core, std::shared_ptr<const Loaded> data)
        : _core(std::move(core)),
          _data(std::move(data)),
          _info(std::make_shared<Ads::ResponseInfo>(_data->ad.id, "VastAdNetwork", _data->unitId, false)) {}

    const std::string& GetAdUnitId() const override { return _data->unitId; }
    std::shared_ptr<const Ads::ResponseInfo> GetResponseInfo() const override { return _info; }
    bool CanShowAd() const override { return !_used.load() && !_destroyed.load(); }
    void Destroy() override {
        if (_destroyed.exchange(true)) return;
        if (auto core = _core.lock()) {
            core->PostMain([core, self = this->shared_from_this()] {
                if (core->showing && core->showing->ad == self) {
                    core->showing.reset();
                    ++core->generation;
                }
            });
        }
    }

protected:
    void ShowWith(std::function<void(Ads::Reward)> onReward) {
        auto core = _core.lock();
        if (!core) return;
        auto self = this->shared_from_this();
        if (!CanShowAd()) {
            core->PostMain([self] {
                self->OnAdFullScreenContentFailed.Raise(
                    AdError(AdError::AlreadyUsed, "The ad has already been shown.", "vast"));
            });
            return;
        }
        _used = true;
        core->PostMain([core, self, data = _data, onReward = std::move(onReward)]() mutable {
            if (self->_destroyed.load()) return;
            core->Begin(self, data, std::move(onReward));
        });
    }

    std::weak_ptr<VastAdNetwork::Core> _core;
    std::shared_ptr<const Loaded> _data;
    std::shared_ptr<const Ads::ResponseInfo> _info;
    std::atomic<bool> _used{false}, _destroyed{false};
};

class VastInterstitial final : public VastAd<Ads::InterstitialAd> {
public:
    using VastAd::VastAd;
    void Show() override { ShowWith(nullptr); }
};

class VastRewarded final : public VastAd<Ads::RewardedAd> {
public:
    using VastAd::VastAd;
    void Show(std::function<void(Ads::Reward)> onUserEarnedReward) override {
        ShowWith(std::move(onUserEarnedReward));
    }
    Ads::Reward GetRewardItem() const override { return {"coins", 1}; }
};

class VastAppOpen final : public VastAd<Ads::AppOpenAd> {
public:
    using VastAd::VastAd;
    void Show() override { ShowWith(nullptr); }
};

// VAST serves no banners: every load answers no fill, as a network without banner demand does.
class EmptyBanner final : public Ads::BannerView, public std::enable_shared_from_this<EmptyBanner> {
public:
    EmptyBanner(std::weak_ptr<VastAdNetwork::Core> core, std::string unit, Ads::AdSize size)
        : _core(std::move(core)), _unit(std::move(unit)), _size(size) {}
    const std::string& GetAdUnitId() const override { return _unit; }
    void LoadAd(const Ads::AdRequest&) override {
        if (_destroyed.load()) return;
        if (auto core = _core.lock())
            core->loads.Post([self = shared_from_this()] {
                if (!self->_destroyed.load())
                    self->OnBannerAdLoadFailed.Raise(AdError(AdError::NoFill, "No fill.", "vast"));
            });
    }
    void Show() override {}
    void Hide() override {}
    void Destroy() override { _destroyed = true; }
    float GetHeightInPixels() const override {
        return Dp() * static_cast<float>(_size.Height > 0 ? _size.Height : 50);
    }
    float GetWidthInPixels() const override {
        return _size.Width == Ads::AdSize::FullWidth ? static_cast<float>(Engine::Screen::Width())
                                                     : Dp() * static_cast<float>(_size.Width);
    }
    std::shared_ptr<const Ads::ResponseInfo> GetResponseInfo() const override { return nullptr; }

private:
    static float Dp() {
        const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
        return w > 0 ? static_cast<float>(w) / (w > h ? 640.0f : 360.0f) : 1.0f;
    }
    std::weak_ptr<VastAdNetwork::Core> _core;
    std::string _unit;
    Ads::AdSize _size;
    std::atomic<bool> _destroyed{false};
};

}  // namespace

// ---- the network ----

VastAdNetwork::VastAdNetwork(VastSettings settings) : _core(std::make_shared<Core>()) {
    _core->settings = std::move(settings);
    const std::string houseAds = _core->settings.assetsDir + "/ads/house_ads.json";
    _core->content =
        _core->settings.assetsDir.empty() ? Sim::HouseAds::BuiltIn() : Sim::HouseAds::Load(houseAds);
}

VastAdNetwork::~VastAdNetwork() { Detach(); }

void VastAdNetwork::Attach(Engine::Runtime& runtime) {
    Detach();
    _core->runtime = &runtime;
    _core->overlay.Attach(runtime, _core->settings.assetsDir);
    _core->overlay.SetStep([core = _core.get()] {
        const double now = Engine::Time::RealtimeSinceStartup();
        const double dt = core->lastClock < 0 ? 0 : std::max(0.0, now - core->lastClock);
        core->lastClock = now;
        core->Step(dt);
    });
    _core->overlay.SetTapHandlers([this] { TapClose(); }, [this] { TapAd(); }, [] {});
}

void VastAdNetwork::Detach() {
    if (!_core->runtime) return;
    _core->overlay.Detach();
    _core->runtime = nullptr;
}

void VastAdNetwork::SetTag(Format format, std::string tag) {
    std::lock_guard lock(_core->m);
    (format == Format::Interstitial ? _core->settings.interstitialTag
     : format == Format::Rewarded   ? _core->settings.rewardedTag
                                    : _core->settings.appOpenTag) = std::move(tag);
}

std::string VastAdNetwork::Tag(Format format) const {
    std::lock_guard lock(_core->m);
    return format == Format::Interstitial ? _core->settings.interstitialTag
           : format == Format::Rewarded   ? _core->settings.rewardedTag
                                          : _core->settings.appOpenTag;
}

void VastAdNetwork::SetPrivacy(bool gdprApplies, std::string tcString) {
    std::lock_guard lock(_core->m);
    _core->gdprApplies = gdprApplies;
    _core->tcString = std::move(tcString);
}

void VastAdNetwork::SetLimitAdTracking(bool limited) {
    std::lock_guard lock(_core->m);
    _core->limitAdTracking = limited;
}

void VastAdNetwork::SetLanguage(const std::string& language) { _core->overlay.SetLanguage(language); }

void VastAdNetwork::Advance(double seconds) { _core->Step(seconds); }
bool VastAdNetwork::TapClose() { return _core->Close(); }
bool VastAdNetwork::TapAd() { return _core->Tap(); }

VastState VastAdNetwork::State() const {
    VastState st;
    const auto& s = _core->showing;
    if (!s) return st;
    st.showing = ToString(s->data->format);
    st.position = s->position;
    st.duration = s->data->linear ? s->data->linear->duration : 0;
    st.closeVisible = _core->CloseVisible();
    st.rewardEarned = s->completed && s->data->format == Format::Rewarded;
    st.paused = s->paused;
    st.media = s->data->linear ? s->data->media.url : "";
    st.videoWidth = _core->lastFrame.width;
    st.videoHeight = _core->lastFrame.height;
    return st;
}

void VastAdNetwork::WaitIdle() {
    _core->loads.WaitIdle();
    _core->trackers.WaitIdle();
}

void VastAdNetwork::Initialize(std::function<void(Ads::InitializationStatus)> onComplete) {
    _core->loads.Post([core = _core.get(), onComplete = std::move(onComplete)] {
        {
            std::lock_guard lock(core->m);
            core->initialized = true;
        }
        if (onComplete) onComplete({true, "VastAdNetwork ready"});
    });
}

void VastAdNetwork::SetRequestConfiguration(const Ads::RequestConfiguration& configuration) {
    std::lock_guard lock(_core->m);
    _core->configuration = configuration;
}

Ads::RequestConfiguration VastAdNetwork::GetRequestConfiguration() const {
    std::lock_guard lock(_core->m);
    return _core->configuration;
}

void VastAdNetwork::NotifyAppState(Ads::AppState state) {
    const bool background = state == Ads::AppState::Background;
    _core->background = background;
    _core->PostMain([core = _core.get(), background] { core->SetBackground(background); });
    _core->loads.Post([this, state] { AppStateChanged.Raise(state); });
}

namespace {

template <class Impl, class Ad>
void LoadInto(const std::shared_ptr<VastAdNetwork::Core>& core, Format format, const std::string& unitId,
              Ads::LoadCallback<Ad> done) {
    core->loads.Post([weak = std::weak_ptr(core), raw = core.get(), format, unitId, done = std::move(done)] {
        std::string why;
        int code = AdError::NoFill;
        std::shared_ptr<const Loaded> data = raw->Load(format, unitId, why, code);
        if (!data) {
            Engine::Log::Info("VAST: no " + std::string(ToString(format)) + " ad for " + unitId + ": " + why);
            if (done) done(nullptr, AdError(code, code == AdError::NoFill ? "No fill." : why, "vast"));
            return;
        }
        auto ad = std::make_shared<Impl>(weak, std::move(data));
        if (done) done(ad, std::nullopt);
    });
}

}  // namespace

void VastAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const Ads::AdRequest&,
                                       Ads::LoadCallback<Ads::InterstitialAd> done) {
    LoadInto<VastInterstitial>(_core, Format::Interstitial, adUnitId, std::move(done));
}

void VastAdNetwork::LoadRewardedAd(const std::string& adUnitId, const Ads::AdRequest&,
                                   Ads::LoadCallback<Ads::RewardedAd> done) {
    LoadInto<VastRewarded>(_core, Format::Rewarded, adUnitId, std::move(done));
}

void VastAdNetwork::LoadAppOpenAd(const std::string& adUnitId, Engine::ScreenOrientation,
                                  const Ads::AdRequest&, Ads::LoadCallback<Ads::AppOpenAd> done) {
    LoadInto<VastAppOpen>(_core, Format::AppOpen, adUnitId, std::move(done));
}

std::shared_ptr<Ads::BannerView> VastAdNetwork::CreateBannerView(const std::string& adUnitId,
                                                                 Ads::AdSize size, Ads::AdPosition) {
    return std::make_shared<EmptyBanner>(_core, adUnitId, size);
}

Ads::AdSize VastAdNetwork::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int) {
    return Ads::AdSize::Banner();
}

std::string VastAdNetwork::DeviceId() const {
    std::lock_guard lock(_core->m);
    return _core->settings.deviceId;
}

}  // namespace Sdk::Vast
