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
#include "engine/ui/RectTransform.h"
#include "sdk/sim/HouseAds.h"
#include "sdk/sim/OverlayKit.h"
#include "sdk/vast/Chain.h"
#include "sdk/vast/Macros.h"
#include "sdk/vast/Video.h"
#include "sdk/vast/VideoSurface.h"
#ifdef __EMSCRIPTEN__
#include "sdk/vast/web/Page.h"
#endif

namespace Sdk::Vast {
namespace {

using Ads::AdError;

#ifdef __EMSCRIPTEN__
// The page has no threads: posted tasks run in order at the network's main-thread step, and a
// request is answered later by the page without anything waiting for it.
class Worker {
public:
    ~Worker() {
        std::lock_guard lock(_m);
        _stop = true;
        _tasks.clear();
    }
    void Post(std::function<void()> task) {
        std::lock_guard lock(_m);
        if (!_stop) _tasks.push_back(std::move(task));
    }
    void Drain() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(_m);
            tasks.swap(_tasks);
        }
        for (auto& task : tasks) task();
    }
    void WaitIdle() { Drain(); }

private:
    std::mutex _m;
    std::deque<std::function<void()>> _tasks;
    bool _stop = false;
};
#else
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
#endif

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
#ifdef __EMSCRIPTEN__
    std::shared_ptr<Page::Media> pageMedia;  // loaded with the ad in a <video> of the page
#endif
    std::optional<StaticResource> image;  // a static creative instead
    bool imageFromCompanion = false;
    std::shared_ptr<const std::string> imageBytes;  // downloaded with the ad
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<std::string> imageViews;              // a companion's creativeView trackers
    std::vector<std::shared_ptr<const Loaded>> rest;  // a pod's next ads, in their order
};

// The requests of one load. On the desktop each one blocks the load worker until it is answered.
// The page cannot wait: there a load runs again from its start whenever an answer comes, taking
// the answers it already has from here, until it asks for none that it lacks. Its macros' values
// stay the same from one run to the next, so that every run asks the very same addresses, and its
// error reports go out only from the run that finishes.
struct LoadIo {
    bool replay = false;
    MacroValues values;
    unsigned calls = 0;
    std::map<std::string, Fetched> answers;
#ifdef __EMSCRIPTEN__
    std::map<std::string, Page::MediaResult> media;
#endif
    std::vector<std::function<void()>> errors;
};

// Thrown in the page by a request whose answer has not come yet: the run stops there.
struct Unanswered {
    std::string url;
    HttpLimits limits;
    bool media = false;
    bool still = false;  // the media is an image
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
        std::vector<std::shared_ptr<const Loaded>> queue;  // a pod's ads still to come
        int podLength = 1;
        std::function<void(Ads::Reward)> onReward;
        double position = 0;  // of the creative
        double elapsed = 0;   // on screen, pauses left out: an interstitial's close counts this
        bool paused = false;
        bool failed = false;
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
#ifdef __EMSCRIPTEN__
            trackers.Post([expanded = std::move(expanded), limits] { Page::Ping(expanded, limits); });
#else
            trackers.Post([expanded = std::move(expanded), limits] {
                const Fetched f = HttpGet(expanded, limits);
                if (!f.body) Engine::Log::Info("VAST: tracker " + expanded + " failed: " + f.error);
            });
#endif
        }
    }
    void FireError(const std::vector<std::string>& urls, ErrorCode code, const std::string& assetUri = {}) {
        MacroValues v = Values();
        v.errorCode = static_cast<int>(code);
        v.assetUri = assetUri;
        Fire(urls, v);
    }

    // A load's request: answered now on the desktop, from the load's answers in the page.
    static Fetched Get(LoadIo& io, const std::string& url, const HttpLimits& limits) {
#ifndef __EMSCRIPTEN__
        if (!io.replay) return HttpGet(url, limits);
#endif
        if (auto it = io.answers.find(url); it != io.answers.end()) return it->second;
        throw Unanswered{url, limits, false};
    }
    MacroValues LoadValues(LoadIo& io) {
        if (!io.replay) return Values();
        MacroValues v = io.values;
        v.cacheBuster = static_cast<std::uint32_t>((v.cacheBuster + 7919u * ++io.calls) % 100000000u);
        return v;
    }
    void LoadError(LoadIo& io, const std::vector<std::string>& urls, ErrorCode code,
                   const std::string& assetUri = {}) {
        if (!io.replay) return FireError(urls, code, assetUri);
        io.errors.push_back([this, urls, code, assetUri] { FireError(urls, code, assetUri); });
    }

    void PostMain(std::function<void()> task) {
        std::lock_guard lock(m);
        mainPosts.push_back(std::move(task));
    }

    // The worker's part of a load: the tag, its chain, the creative. Null with an error to report.
    std::shared_ptr<const Loaded> Load(Format format, const std::string& unitId, std::string& why, int& code,
                                       LoadIo& io) {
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
        MacroValues values = LoadValues(io);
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
        const Fetched first = Get(io, url, limits);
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
            return Get(io, ExpandMacros(next, LoadValues(io)), limits);
        });
        for (const ErrorReport& report : r.reports) {
            Engine::Log::Info("VAST: error " + std::to_string(static_cast<int>(report.code)) + ": " +
                              report.message);
            LoadError(io, report.urls, report.code);
        }
        if (r.ads.empty()) {
            why = r.message;
            return nullptr;
        }
        // A pod plays its ads in their order in one showing (video ads only); any other answer, its
        // first ad that this format can show.
        const bool pod = r.ads.size() > 1 && r.ads.front().sequence;
        std::vector<std::shared_ptr<Loaded>> parts;
        for (const Ad& ad : r.ads) {
            std::shared_ptr<Loaded> l = Prepare(ad, format, unitId, needs, why, io);
            if (!l || (pod && !l->linear)) continue;
            parts.push_back(std::move(l));
            if (!pod) break;
        }
        if (parts.empty()) return nullptr;
        parts.front()->rest.assign(parts.begin() + 1, parts.end());
        return parts.front();
    }

    // One ad of an answer made ready to show, its media with it; null with `why` (and the error
    // reported) when this format cannot show it.
    std::shared_ptr<Loaded> Prepare(const Ad& ad, Format format, const std::string& unitId,
                                    const MediaNeeds& needs, std::string& why, LoadIo& io) {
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
                        l->imageFromCompanion = true;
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
#ifdef __EMSCRIPTEN__
            auto ready = io.media.find(l->media.url);
            if (ready == io.media.end()) throw Unanswered{l->media.url, mediaLimits, true};
            if (!ready->second.media) {
                LoadError(io, ad.errors, ready->second.error, l->media.url);
                why = "the media file does not play (" + ready->second.why + ")";
                return nullptr;
            }
            l->pageMedia = ready->second.media;
            return l;
#else
            Fetched media = HttpGet(l->media.url, mediaLimits);
            if (!media.body) {
                const ErrorCode failed =
                    media.error == "timed out" ? ErrorCode::MediaTimeout : ErrorCode::MediaNotFound;
                FireError(ad.errors, failed, l->media.url);
                why = "the media file did not come (" + media.error + ")";
                return nullptr;
            }
            if (std::string bad = ProbeVideo(*media.body); !bad.empty()) {
                FireError(ad.errors, ErrorCode::MediaDisplayProblem, l->media.url);
                why = "the media file does not play (" + bad + ")";
                return nullptr;
            }
            l->mediaBytes = std::make_shared<const std::string>(std::move(*media.body));
            return l;
#endif
        }
        if (l->image) {
            // The picture comes with the ad too. One that does not come or does not decode is
            // the standard non-linear or companion error, and the next ad is tried.
            const ErrorCode notFetched =
                l->imageFromCompanion ? ErrorCode::CompanionFetch : ErrorCode::NonLinearFetch;
            const ErrorCode notShown =
                l->imageFromCompanion ? ErrorCode::CompanionUnsupported : ErrorCode::NonLinearUnsupported;
            HttpLimits imageLimits;
            {
                std::lock_guard lock(m);
                imageLimits = settings.mediaLimits;
            }
#ifdef __EMSCRIPTEN__
            (void)notShown;  // the page's <img> does not tell a missing image from a broken one
            auto ready = io.media.find(l->image->url);
            if (ready == io.media.end()) throw Unanswered{l->image->url, imageLimits, true, true};
            if (!ready->second.media) {
                LoadError(io, ad.errors, notFetched, l->image->url);
                why = "the image did not come (" + ready->second.why + ")";
                return nullptr;
            }
            l->pageMedia = ready->second.media;
            return l;
#else
            Fetched image = HttpGet(l->image->url, imageLimits);
            if (!image.body) {
                LoadError(io, ad.errors, notFetched, l->image->url);
                why = "the image did not come (" + image.error + ")";
                return nullptr;
            }
            if (std::string bad = ProbeVideo(*image.body); !bad.empty()) {
                LoadError(io, ad.errors, notShown, l->image->url);
                why = "the image does not decode (" + bad + ")";
                return nullptr;
            }
            l->imageBytes = std::make_shared<const std::string>(std::move(*image.body));
            return l;
#endif
        }
        if (hadLinear) {
            LoadError(io, ad.errors, ErrorCode::MediaUnsupported);
            why = "no media file this player can play (403)";
        } else {
            why = "the ad has no creative this format can show";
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
        s.queue = data->rest;
        s.podLength = 1 + static_cast<int>(data->rest.size());
        s.onReward = std::move(onReward);
        s.paused = background.load();
        showing = std::move(s);
        ad->OnAdFullScreenContentOpened.Raise();
        StartPart();
        ad->OnAdImpressionRecorded.Raise();
    }

    // The showing's ad (the first, or the pod's next) takes the screen: its picture, and its
    // impression and start as its own.
    void StartPart() {
        Showing& s = *showing;
        const std::shared_ptr<const Loaded> data = s.data;
        s.position = 0;
        s.completed = false;
        std::fill(std::begin(s.quartile), std::end(s.quartile), false);
        s.fired.assign(data->linear ? data->linear->tracking.size() : 0, false);
        s.video.reset();
#ifdef __EMSCRIPTEN__
        if (data->pageMedia) s.video = Page::Play(data->pageMedia);
#else
        // A still image is a picture that never moves: the same decoder shows it.
        if (const auto& bytes = data->mediaBytes ? data->mediaBytes : data->imageBytes) {
            std::lock_guard lock(m);
            s.video = OpenVideo(bytes, settings.media.screenWidth, settings.media.screenHeight);
        }
#endif
        if (s.video && s.paused) s.video->SetPaused(true);
        ++generation;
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
        s.elapsed += dt;
        const std::optional<double> clock = s.video ? s.video->Clock() : std::nullopt;
        if (!clock) s.position += dt;
        if (!s.data->linear) return;
        const double duration = s.data->linear->duration;
        if (clock) {
            // A player with its own clock: the creative is where its video stands, and a file
            // shorter than its declared duration has still played to its end when it ends.
            s.position = std::max(s.position, *clock);
            if (s.video->Ended()) s.position = std::max(s.position, duration);
            if (s.video->Failed() && !s.failed) {
                s.failed = true;
                FireError(s.data->ad.errors, ErrorCode::MediaDisplayProblem, s.data->media.url);
            }
            if (const std::optional<bool> muted = s.video->TakeMuted(); muted && !s.completed) {
                MacroValues v = Values();
                v.assetUri = s.data->media.url;
                v.contentPlayhead = std::min(s.position, duration);
                // Like pause and resume, the sound may go off and on again: not kept as fired.
                std::vector<std::string> urls;
                for (const TrackingEvent& t : s.data->linear->tracking)
                    if (t.event == (*muted ? "mute" : "unmute")) urls.push_back(t.url);
                Fire(urls, v);
            }
        }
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
            if (!s.queue.empty()) {
                s.data = s.queue.front();
                s.queue.erase(s.queue.begin());
                return StartPart();
            }
            // A pod pays when its last ad has played to its end.
            if (s.data->format == Format::Rewarded && s.onReward) s.onReward(Ads::Reward{"coins", 1});
        }
    }

    bool CloseVisible() const {
        if (!showing) return false;
        return showing->elapsed >= CloseDelay(*showing->data);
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
#ifdef __EMSCRIPTEN__
        loads.Drain();
        trackers.Drain();
#endif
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
            double left = d.format == Format::Rewarded && d.linear ? d.linear->duration - showing->position
                                                                   : CloseDelay(d) - showing->elapsed;
            if (d.format == Format::Rewarded)
                for (const auto& next : showing->queue) left += next->linear ? next->linear->duration : 0;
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
            if (Engine::GameObject* o = videoObject.Get()) {
                if (auto* surface = o->GetComponent<VideoSurface>()) surface->frame = lastFrame;
                if (Engine::RectTransform* rt = Engine::RectTransform::Of(*o); rt && rt->LaidOut())
                    showing->video->Place(rt->ScreenRect());
            }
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
#ifdef __EMSCRIPTEN__
    // Only what this browser plays is chosen.
    _core->settings.media.types = Page::PlayableTypes();
#endif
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
    st.podLength = s->podLength;
    st.podPosition = s->podLength - static_cast<int>(s->queue.size());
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

// One load from the tag to the ad, on the load worker. In the page it runs again from its start
// each time an answer it asked for comes, at the next step (a page cannot wait for a request).
template <class Impl, class Ad>
struct LoadJob : std::enable_shared_from_this<LoadJob<Impl, Ad>> {
    // Every run asks at most the chain's documents and one media file per ad: more runs than this
    // mean a document that keeps changing its mind.
    static constexpr int MaxRuns = 4 * MaxRequests;

    std::weak_ptr<VastAdNetwork::Core> core;
    // Runs only on the core's own load worker, which the core stops before it goes.
    VastAdNetwork::Core* raw = nullptr;
    Format format = Format::Interstitial;
    std::string unitId;
    Ads::LoadCallback<Ad> done;
    LoadIo io;
    int runs = 0;

    void Run() {
        VastAdNetwork::Core* c = raw;
        std::string why;
        int code = AdError::NoFill;
        std::shared_ptr<const Loaded> data;
        io.calls = 0;
        io.errors.clear();
        try {
            data = c->Load(format, unitId, why, code, io);
        } catch (const Unanswered& wait) {
            io.errors.clear();
            if (++runs < MaxRuns) return Ask(wait);
            why = "the answer asked for too many requests";
            code = AdError::NoFill;
        }
        for (auto& fire : io.errors) fire();
        io.errors.clear();
        if (!data) {
            Engine::Log::Info("VAST: no " + std::string(ToString(format)) + " ad for " + unitId + ": " + why);
            if (done) done(nullptr, AdError(code, code == AdError::NoFill ? "No fill." : why, "vast"));
            return;
        }
        auto ad = std::make_shared<Impl>(core, std::move(data));
        if (done) done(ad, std::nullopt);
    }

    // The page's answer is kept, then the load runs again at the next step.
    void Ask([[maybe_unused]] const Unanswered& wait) {
#ifdef __EMSCRIPTEN__
        auto self = this->shared_from_this();
        auto again = [self] {
            if (auto alive = self->core.lock()) alive->loads.Post([self] { self->Run(); });
        };
        if (wait.media)
            Page::OpenMedia(wait.url, wait.limits.timeoutSeconds, wait.still,
                            [self, again, url = wait.url](Page::MediaResult r) {
                                self->io.media[url] = std::move(r);
                                again();
                            });
        else
            Page::Get(wait.url, wait.limits, [self, again, url = wait.url](Fetched f) {
                self->io.answers[url] = std::move(f);
                again();
            });
#endif
    }
};

template <class Impl, class Ad>
void LoadInto(const std::shared_ptr<VastAdNetwork::Core>& core, Format format, const std::string& unitId,
              Ads::LoadCallback<Ad> done) {
    auto job = std::make_shared<LoadJob<Impl, Ad>>();
    job->core = core;
    job->raw = core.get();
    job->format = format;
    job->unitId = unitId;
    job->done = std::move(done);
#ifdef __EMSCRIPTEN__
    job->io.replay = true;
    job->io.values = core->Values();
#endif
    core->loads.Post([job] { job->Run(); });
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
