#include "app/Automation.h"

#include "app/AdServices.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "backends/headless/HeadlessPlatform.h"
#ifdef __EMSCRIPTEN__
namespace Engine::Sdl {
class SoftwareFrame {};  // the page's canvas is the picture; the browser takes screenshots
}  // namespace Engine::Sdl
#else
#include "backends/sdl/SoftwareFrame.h"
#endif
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using Engine::GameObject;

namespace {
using Json = nlohmann::ordered_json;

// A request that cannot be carried out: its message is the error answer.
struct OpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr double kFrame = 1.0 / 60.0;
constexpr long kMaxFrames = 100000;        // one request runs at most this many frames
constexpr double kMaxWait = 3600;          // seconds of game time per request
constexpr std::size_t kMaxLine = 1 << 20;  // bytes
constexpr int kMaxDepth = 16;              // nesting of a request's JSON

double Number(const Json& r, const char* key, double fallback, double min, double max) {
    if (!r.contains(key)) {
        if (std::isnan(fallback)) throw OpError(fmt::format("'{}' is missing", key));
        return fallback;
    }
    const Json& v = r[key];
    if (!v.is_number()) throw OpError(fmt::format("'{}' must be a number", key));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        throw OpError(fmt::format("'{}' must be between {} and {}", key, min, max));
    return d;
}

long Whole(const Json& r, const char* key, long min, long max) {
    if (!r.contains(key)) throw OpError(fmt::format("'{}' is missing", key));
    const Json& v = r[key];
    if (!v.is_number_integer()) throw OpError(fmt::format("'{}' must be a whole number", key));
    const long long n = v.get<long long>();
    if (n < min || n > max) throw OpError(fmt::format("'{}' must be between {} and {}", key, min, max));
    return static_cast<long>(n);
}

std::string String(const Json& r, const char* key) {
    if (!r.contains(key) || !r[key].is_string()) throw OpError(fmt::format("'{}' must be a string", key));
    return r[key].get<std::string>();
}

Json RectOf(const GameObject& o) {
    Engine::RectTransform* rt = Engine::RectTransform::Of(o);
    if (!rt || !rt->LaidOut()) return nullptr;
    const Engine::Rect& r = rt->ScreenRect();
    return Json::array({r.x, r.y, r.w, r.h});
}

// The label text an object shows, if it has a label.
bool LabelText(GameObject& o, std::string& out) {
    if (auto* t = o.GetComponent<Engine::Text>()) {
        out = std::string(t->DisplayText());
        return true;
    }
    if (auto* f = o.GetComponent<Engine::InputField>()) {
        out = f->text();
        return true;
    }
    return false;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

Automation::Automation(Engine::Runtime& runtime, Engine::HeadlessPlatform& platform, Engine::UiSystem& ui,
                       Engine::PrefStore& prefs)
    : _runtime(runtime), _platform(platform), _ui(ui), _prefs(prefs) {}

Automation::~Automation() = default;

int Automation::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!_quit && !Engine::Application::QuitRequested() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string answer;
        try {
            answer = Handle(line);
        } catch (const Engine::DataError& e) {
            // Bad game data found while running frames stops the program, as at start.
            out << Dump({{"ok", false}, {"error", std::string("bad game data: ") + e.what()}}) << '\n'
                << std::flush;
            throw;
        }
        out << answer << '\n' << std::flush;
        if (!out) break;  // nobody is listening any more
    }
    return 0;
}

std::string Automation::Handle(std::string_view line) {
    Json answer;
    try {
        if (line.size() > kMaxLine) throw OpError("line too long");
        // The JSON reader takes a NUL for the end of its input: the rest of the line would be
        // dropped unseen, so a line holding one is refused whole.
        if (const auto nul = line.find('\0'); nul != std::string_view::npos)
            throw OpError(fmt::format("a NUL byte at column {}", nul + 1));
        Json request;
        try {
            request = Json::parse(line, [](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxDepth) throw OpError("request nested too deeply");
                return true;
            });
        } catch (const Json::exception& e) {
            throw OpError(std::string("not a JSON line: ") + e.what());
        }
        if (!request.is_object()) throw OpError("a request is a JSON object");
        if (!request.contains("op") || !request["op"].is_string())
            throw OpError("a request needs an \"op\" string");
        Json result = Dispatch(request);
        answer = {{"ok", true}};
        for (auto& [k, v] : result.items()) answer[k] = v;
    } catch (const OpError& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    } catch (const Engine::DataError&) {
        throw;
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", std::string("failed: ") + e.what()}};
    }
    return Dump(answer);
}

void Automation::RunFrames(long count, double dt) {
    for (long i = 0; i < count && !Engine::Application::QuitRequested(); ++i) {
        _platform.Advance(dt);
        _runtime.RunFrame();
    }
}

GameObject& Automation::Target(const Json& r) {
    const std::string name = String(r, "target");
    std::string error;
    GameObject* o = _runtime.FindTarget(name, error);
    if (!o) throw OpError(error);
    return *o;
}

Json Automation::Tap(GameObject* target, float x, float y) {
    Engine::Vector2 p{x, y};
    _ui.Layout();  // the screen as it is now, even before the first frame
    if (target) {
        if (!target->ActiveInHierarchy()) throw OpError(fmt::format("'{}' is not visible", target->Path()));
        Engine::RectTransform* rt = Engine::RectTransform::Of(*target);
        if (!rt || !rt->LaidOut())
            throw OpError(fmt::format("'{}' has no place on the screen", target->Path()));
        p = rt->ScreenRect().Center();
    }
    Engine::Graphic* hit = _ui.Raycast(p);
    Json answer = {{"hit", hit ? Json(hit->gameObject()->Path()) : Json(nullptr)}};
    _platform.SetFingers({{0, p}});
    RunFrames(1, kFrame);
    _platform.SetFingers({});
    RunFrames(1, kFrame);
    return answer;
}

Json Automation::Get(GameObject& o) {
    Json a = {{"path", o.Path()}, {"activeSelf", o.ActiveSelf()}, {"visible", o.ActiveInHierarchy()}};
    std::string text;
    if (LabelText(o, text)) a["text"] = text;
    if (auto* s = o.GetComponent<Engine::Slider>()) {
        a["value"] = s->Value();
        a["min"] = s->minValue;
        a["max"] = s->maxValue;
    }
    if (auto* b = o.GetComponent<Engine::Button>()) {
        a["interactable"] = b->IsInteractable();
        a["pressed"] = b->IsPressed();
    }
    if (auto* g = o.GetComponent<Engine::CanvasGroup>()) a["alpha"] = g->alpha;
    if (Json r = RectOf(o); !r.is_null()) a["rect"] = r;
    // A turn in the screen's plane, as an icon is drawn turned: degrees anticlockwise.
    if (const Engine::Quaternion& q = o.GetTransform().localRotation; q.z != 0)
        a["angle"] = 2 * std::atan2(q.z, q.w) * (180.0 / 3.14159265358979);
    return a;
}

Json Automation::TreeNode(GameObject& o) {
    Json n = {{"name", o.Name()}};
    std::string text;
    if (LabelText(o, text)) n["text"] = text;
    if (Json r = RectOf(o); !r.is_null()) n["rect"] = r;
    // A control says whether a finger at its centre would reach it, or something lies over it.
    if (o.GetComponent<Engine::Button>() || o.GetComponent<Engine::InputField>()) {
        n["control"] = true;
        bool reachable = false;
        Engine::Graphic* hit = nullptr;
        if (Engine::RectTransform* rt = Engine::RectTransform::Of(o); rt && rt->LaidOut()) {
            hit = _ui.Raycast(rt->ScreenRect().Center());
            for (GameObject* h = hit ? hit->gameObject() : nullptr; h && !reachable; h = h->Parent())
                reachable = h == &o;
        }
        n["reachable"] = reachable;
        if (!reachable && hit) n["coveredBy"] = hit->gameObject()->Path();
    }
    Json children = Json::array();
    for (auto& c : o.Children())
        if (c->IsAlive() && c->ActiveInHierarchy()) children.push_back(TreeNode(*c));
    if (!children.empty()) n["children"] = std::move(children);
    return n;
}

namespace {
// What an `ads` request asks of the ad network, read whole before anything changes.
struct AdsChange {
    std::optional<Sdk::Ads::AdFormat> format;
    std::optional<double> latency;
    bool latencyReset = false;
    std::optional<Sdk::Ads::CallbackThread> thread;
    std::optional<Sdk::Vast::Format> vastFormat;
};

AdsChange ReadAdsChange(const Json& r) {
    AdsChange c;
    for (auto& [k, v] : r.items())
        if (k != "op" && k != "format" && k != "fill" && k != "error" && k != "failToOpen" &&
            k != "latency" && k != "thread" && k != "network" && k != "tag")
            throw OpError(fmt::format(
                "unknown field '{}' (format, fill, error, failToOpen, latency, thread, network, tag)", k));
    if (r.contains("format")) {
        c.format = Sdk::Ads::ParseAdFormat(String(r, "format"));
        if (!c.format) throw OpError("'format' must be interstitial, rewarded, appOpen or banner");
    }
    if ((r.contains("fill") || r.contains("error") || r.contains("failToOpen")) && !c.format)
        throw OpError("'fill', 'error' and 'failToOpen' need a 'format'");
    if (r.contains("fill") && !r["fill"].is_boolean()) throw OpError("'fill' must be true or false");
    if (r.contains("failToOpen") && !r["failToOpen"].is_boolean())
        throw OpError("'failToOpen' must be true or false");
    if (r.contains("error") && !r["error"].is_string())
        throw OpError("'error' must be a string (\"\" clears it)");
    c.latencyReset = r.contains("latency") && r["latency"].is_null();
    if (r.contains("latency") && !c.latencyReset) c.latency = Number(r, "latency", NAN, 0, 3600);
    if (r.contains("thread")) {
        const std::string t = String(r, "thread");
        if (t == "worker")
            c.thread = Sdk::Ads::CallbackThread::Worker;
        else if (t == "main")
            c.thread = Sdk::Ads::CallbackThread::Main;
        else
            throw OpError("'thread' must be worker or main");
    }
    // Which network serves the format, and its VAST tag.
    if (r.contains("network") || r.contains("tag")) {
        if (!c.format) throw OpError("'network' and 'tag' need a 'format'");
        c.vastFormat = Sdk::Vast::ParseFormat(Sdk::Ads::ToString(*c.format));
        if (!c.vastFormat) throw OpError("VAST serves interstitial, rewarded and appOpen ads, not banners");
    }
    if (r.contains("network") && r["network"] != "vast" && r["network"] != "simulated")
        throw OpError("'network' must be vast or simulated");
    if (r.contains("tag")) {
        if (!r["tag"].is_string()) throw OpError("'tag' must be a string (\"\" clears it)");
        const std::string tag = r["tag"].get<std::string>();
        if (!tag.empty() && !Sdk::Vast::IsWebUrl(tag))
            throw OpError("'tag' must be an http or https address");
    }
    return c;
}
}  // namespace

// One handler an op: each reads its own fields, acts, and answers (or throws an OpError).
struct Automation::Ops {
    using Handler = Json (*)(Automation&, const Json&);
    static Json Frames(Automation&, const Json&);
    static Json Wait(Automation&, const Json&);
    static Json Clock(Automation&, const Json&);
    static Json Sleep(Automation&, const Json&);
    static Json Tap(Automation&, const Json&);
    static Json Type(Automation&, const Json&);
    static Json Key(Automation&, const Json&);
    static Json Get(Automation&, const Json&);
    static Json Find(Automation&, const Json&);
    static Json Tree(Automation&, const Json&);
    static Json Log(Automation&, const Json&);
    static Json Prefs(Automation&, const Json&);
    static Json Statics(Automation&, const Json&);
    static Json Touches(Automation&, const Json&);
    static Json Device(Automation&, const Json&);
    static Json Screen(Automation&, const Json&);
    static Json App(Automation&, const Json&);
    static Json Screenshot(Automation&, const Json&);
    static Json Draw(Automation&, const Json&);
    static Json Quit(Automation&, const Json&);
    static Json Ads(Automation& a, const Json& r) { return a.Ads(r); }
    static Json Consent(Automation& a, const Json& r) { return a.Consent(r); }
    static Json AdsState(Automation& a);
};

Json Automation::Ops::Frames(Automation& a, const Json& r) {
    const long count = Whole(r, "count", 0, kMaxFrames);
    a.RunFrames(count, Number(r, "dt", kFrame, 1e-4, 1.0));
    return {{"frame", Engine::Time::FrameCount()}, {"time", Engine::Time::TimeSinceStart()}};
}

Json Automation::Ops::Wait(Automation& a, const Json& r) {
    const double seconds = Number(r, "seconds", NAN, 0, kMaxWait);
    const double dt = Number(r, "dt", kFrame, 1e-4, 1.0);
    const double until = Engine::Time::TimeSinceStart() + seconds;
    // Game time may run slow (or stand still): give up after plenty of frames.
    const long limit = std::min<long>(kMaxFrames * 10, static_cast<long>(std::ceil(seconds / dt)) * 16 + 16);
    long ran = 0;
    while (Engine::Time::TimeSinceStart() < until - 1e-9 && ran < limit &&
           !Engine::Application::QuitRequested()) {
        a.RunFrames(1, dt);
        ++ran;
    }
    if (Engine::Time::TimeSinceStart() < until - 1e-9 && !Engine::Application::QuitRequested())
        throw OpError(fmt::format("game time did not reach {} s in {} frames (time scale {})", seconds, ran,
                                  Engine::Time::TimeScale()));
    return {{"frame", Engine::Time::FrameCount()}, {"time", Engine::Time::TimeSinceStart()}};
}

Json Automation::Ops::Clock(Automation& a, const Json& r) {
    // The phone's clock as its owner sets it: any moment (backwards too) and any time zone.
    if (r.contains("utcMs"))
        a._platform.SetWallClock(static_cast<std::int64_t>(Number(r, "utcMs", NAN, 0, 4e12)));
    if (r.contains("utcOffsetMinutes"))
        a._platform.SetUtcOffsetMinutes(
            static_cast<std::int32_t>(Number(r, "utcOffsetMinutes", NAN, -900, 900)));
    return {{"utcMs", a._platform.UtcNowMs()}, {"utcOffsetMinutes", a._platform.UtcOffsetMinutes()}};
}

Json Automation::Ops::Sleep(Automation& a, const Json& r) {
    a._platform.Sleep(Number(r, "seconds", NAN, 0, 1e9));
    return Json::object();
}

Json Automation::Ops::Tap(Automation& a, const Json& r) {
    if (r.contains("target")) return a.Tap(&a.Target(r), 0, 0);
    const auto x = static_cast<float>(Number(r, "x", NAN, -1e6, 1e6));
    const auto y = static_cast<float>(Number(r, "y", NAN, -1e6, 1e6));
    return a.Tap(nullptr, x, y);
}

Json Automation::Ops::Type(Automation& a, const Json& r) {
    GameObject& o = a.Target(r);
    auto* field = o.GetComponent<Engine::InputField>();
    if (!field) throw OpError(fmt::format("'{}' is no input field", o.Path()));
    const std::string text = String(r, "text");
    bool replace = true;
    if (r.contains("replace")) {
        if (!r["replace"].is_boolean()) throw OpError("'replace' must be true or false");
        replace = r["replace"].get<bool>();
    }
    Json hit = a.Tap(&o, 0, 0)["hit"];
    if (!field->IsAlive() || !field->IsFocused())
        throw OpError(fmt::format("'{}' did not take the keyboard (the tap hit {})", o.Path(), hit.dump()));
    if (replace) field->SetText("");
    a._platform.QueueText(text);
    a.RunFrames(1, kFrame);
    return {{"text", field->IsAlive() ? field->text() : std::string()}};
}

Json Automation::Ops::Key(Automation& a, const Json& r) {
    const std::string k = String(r, "key");
    Engine::Key key;
    if (k == "Backspace")
        key = Engine::Key::Backspace;
    else if (k == "Enter")
        key = Engine::Key::Enter;
    else if (k == "Escape")
        key = Engine::Key::Escape;
    else
        throw OpError("'key' must be Backspace, Enter or Escape");
    a._platform.QueueKey(key);
    a.RunFrames(1, kFrame);
    return Json::object();
}

Json Automation::Ops::Get(Automation& a, const Json& r) {
    a._ui.Layout();
    return a.Get(a.Target(r));
}

Json Automation::Ops::Find(Automation& a, const Json& r) {
    const std::string text = String(r, "text");
    Json paths = Json::array();
    a._runtime.ForEachObject([&](GameObject& o) {
        std::string shown;
        if (o.IsAlive() && o.ActiveInHierarchy() && o.GetComponent<Engine::Text>() && LabelText(o, shown) &&
            shown == text)
            paths.push_back(o.Path());
    });
    return {{"paths", paths}};
}

Json Automation::Ops::Tree(Automation& a, const Json&) {
    a._ui.Layout();
    Json roots = Json::array();
    for (auto* scene : {&a._runtime.PersistentScene(), &a._runtime.ActiveScene()})
        for (auto& root : scene->Roots())
            if (root->IsAlive() && root->ActiveInHierarchy()) roots.push_back(a.TreeNode(*root));
    return {{"tree", roots}};
}

Json Automation::Ops::Log(Automation&, const Json&) {
    Json lines = Json::array();
    for (const auto& l : Engine::Log::Drain())
        lines.push_back({{"level", l.level == Engine::LogLevel::Error     ? "error"
                                   : l.level == Engine::LogLevel::Warning ? "warning"
                                                                          : "info"},
                         {"text", l.text}});
    return {{"lines", lines}};
}

Json Automation::Ops::Prefs(Automation& a, const Json&) {
    Json all = Json::object();
    for (const auto& [key, slot] : a._prefs.All()) {
        const Engine::PrefValue& value = slot.value;
        if (const auto* i = std::get_if<std::int32_t>(&value))
            all[key] = {{"int", *i}};
        else
            all[key] = {{"string", std::get<std::string>(value)}};
    }
    return {{"prefs", all}};
}

Json Automation::Ops::Statics(Automation&, const Json&) {
    Json all = Json::object();
    for (const auto& s : Engine::TypeRegistry::Statics()) {
        Engine::Json value;
        s.get(value);
        all[s.name] = Json(value);
    }
    return {{"statics", all}};
}

Json Automation::Ops::Touches(Automation& a, const Json& r) {
    if (!r.contains("touches") || !r["touches"].is_array()) throw OpError("'touches' must be a list");
    if (r["touches"].size() > 10) throw OpError("at most 10 touches");
    std::vector<Engine::Input::RawFinger> fingers;
    for (const Json& t : r["touches"]) {
        if (!t.is_object()) throw OpError("each touch is an object with id, x and y");
        const int id = static_cast<int>(Whole(t, "id", 0, 1000));
        for (const auto& f : fingers)
            if (f.id == id) throw OpError(fmt::format("touch id {} is given twice", id));
        fingers.push_back({id,
                           {static_cast<float>(Number(t, "x", NAN, -1e6, 1e6)),
                            static_cast<float>(Number(t, "y", NAN, -1e6, 1e6))}});
    }
    a._platform.SetFingers(fingers);
    return Json::object();
}

Json Automation::Ops::Device(Automation& a, const Json& r) {
    const std::string name = String(r, "orientation");
    const Engine::EnumDesc* d = Engine::TypeRegistry::FindEnum("DeviceOrientation");
    const auto* c = d ? d->FindName(name) : nullptr;
    if (!c) throw OpError(fmt::format("unknown orientation '{}'", name));
    a._platform.SetDeviceOrientation(static_cast<Engine::DeviceOrientation>(c->second));
    return Json::object();
}

Json Automation::Ops::Screen(Automation& a, const Json& r) {
    const long w = Whole(r, "width", 1, 16384), h = Whole(r, "height", 1, 16384);
    // A notched phone's screen: its safe-area insets, in pixels (none when not given).
    Engine::Screen::Insets insets;
    if (r.contains("insets")) {
        const Json& in = r["insets"];
        if (!in.is_object()) throw OpError("'insets' must be an object of left, top, right and bottom");
        insets = {static_cast<float>(Number(in, "left", 0, 0, 16384)),
                  static_cast<float>(Number(in, "top", 0, 0, 16384)),
                  static_cast<float>(Number(in, "right", 0, 0, 16384)),
                  static_cast<float>(Number(in, "bottom", 0, 0, 16384))};
    }
    a._platform.SetScreenSize(static_cast<int>(w), static_cast<int>(h), insets);
    return Json::object();
}

Json Automation::Ops::App(Automation& a, const Json& r) {
    const std::string state = String(r, "state");
    if (state != "foreground" && state != "background")
        throw OpError("'state' must be foreground or background");
    a._platform.SetFocus(state == "foreground");
    return Json::object();
}

// What the frame draws, in order, as a backend receives it: fills with their colours and the
// labels with their inks and sizes, so a script can tell how each label stands out from what
// lies under it, and how large it is on the screen.
// It only looks: the frame's own list and what the next frame reuses stay as they were.
Json Automation::Ops::Draw(Automation& a, const Json&) {
    auto rgba = [](const Engine::Color& c) { return Json::array({c.r, c.g, c.b, c.a}); };
    Json cmds = Json::array();
    Engine::DrawList drawn;
    a._ui.ListDrawing(drawn);
    for (const Engine::DrawCmd& d : drawn.Commands()) {
        Json c = {{"rect", Json::array({d.rect.x, d.rect.y, d.rect.w, d.rect.h})}, {"alpha", d.alpha}};
        switch (d.kind) {
            case Engine::DrawKind::Rect:
            case Engine::DrawKind::RoundedRect:
                c["kind"] = "fill";
                c["color"] = rgba(d.color);
                c["radius"] = d.radius;
                break;
            case Engine::DrawKind::Text: {
                c["kind"] = "text";
                c["color"] = rgba(d.color);
                c["fontSize"] = d.fontSize;
                Json runs = Json::array();
                for (std::uint32_t i = 0; i < d.runCount; ++i) {
                    Json run = {{"text", std::string(d.runs[i].text)}};
                    if (!d.runs[i].useBase) run["color"] = rgba(d.runs[i].color);
                    runs.push_back(std::move(run));
                }
                c["runs"] = std::move(runs);
                break;
            }
            case Engine::DrawKind::Icon:
                c["kind"] = "icon";
                c["glyph"] = std::string(d.glyph);
                break;
            case Engine::DrawKind::PushClip:
                c["kind"] = "clip";
                break;
            case Engine::DrawKind::PopClip:
                c["kind"] = "unclip";
                break;
            case Engine::DrawKind::Pixels:
                c["kind"] = "pixels";
                break;
        }
        cmds.push_back(std::move(c));
    }
    return {{"commands", std::move(cmds)}};
}

Json Automation::Ops::Screenshot([[maybe_unused]] Automation& a, const Json& r) {
    // The path is written as given, never interpreted: writing there is what the op is for.
    const std::string file = String(r, "file");
#ifdef __EMSCRIPTEN__
    throw OpError("screenshot: in a browser the page's canvas is the picture; take it with the browser");
#else
    if (!Engine::Sdl::SoftwareFrame::IsPlainPath(file))
        throw OpError("'file' must be a file path without control characters");
    if (!a._frame) a._frame = std::make_unique<Engine::Sdl::SoftwareFrame>();
    std::string error;
    const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    if (!a._frame->Capture(a._ui.BuildDrawList(), w, h, file, error)) throw OpError("screenshot: " + error);
    return Json{{"file", file}, {"width", w}, {"height", h}};
#endif
}

Json Automation::Ops::Quit(Automation& a, const Json&) {
    a._quit = true;
    return Json::object();
}

Json Automation::Dispatch(const Json& r) {
    // The protocol's ops by name, as docs/automation.md lists them.
    static constexpr std::pair<std::string_view, Ops::Handler> kOps[] = {
        {"frames", &Ops::Frames}, {"wait", &Ops::Wait},       {"clock", &Ops::Clock},
        {"sleep", &Ops::Sleep},   {"tap", &Ops::Tap},         {"type", &Ops::Type},
        {"key", &Ops::Key},       {"touches", &Ops::Touches}, {"device", &Ops::Device},
        {"screen", &Ops::Screen}, {"app", &Ops::App},         {"get", &Ops::Get},
        {"find", &Ops::Find},     {"tree", &Ops::Tree},       {"log", &Ops::Log},
        {"prefs", &Ops::Prefs},   {"statics", &Ops::Statics}, {"screenshot", &Ops::Screenshot},
        {"ads", &Ops::Ads},       {"consent", &Ops::Consent}, {"draw", &Ops::Draw},
        {"quit", &Ops::Quit},
    };
    const std::string op = r["op"].get<std::string>();
    for (const auto& [name, handler] : kOps)
        if (name == op) return handler(*this, r);
    throw OpError(fmt::format("unknown op '{}'", op));
}

// The simulated ad network: settings for the rest of the run, and what it holds and shows.
Json Automation::Ads(const Json& r) {
    if (!_ads) throw OpError("no ad network in this run");
    // Every field is read and checked before anything changes.
    const AdsChange c = ReadAdsChange(r);
    auto& net = _ads->Network();
    if (c.vastFormat) {
        if (r.contains("tag")) _ads->Vast().SetTag(*c.vastFormat, r["tag"].get<std::string>());
        if (r.contains("network")) _ads->Switch().Route(*c.vastFormat, r["network"] == "vast");
    }
    if (c.format) {
        Sdk::Ads::FormatSettings f = net.Settings().For(*c.format);
        if (r.contains("fill")) f.fill = r["fill"].get<bool>();
        if (r.contains("error")) f.error = r["error"].get<std::string>();
        if (r.contains("failToOpen")) f.failToOpen = r["failToOpen"].get<bool>();
        if (c.latency) f.latency = c.latency;
        if (c.latencyReset) f.latency.reset();
        net.SetFormat(*c.format, f);
    } else if (c.latency || c.latencyReset) {
        net.SetLatency(c.latency);
    }
    if (c.thread) net.SetCallbackThread(*c.thread);
    return Ops::AdsState(*this);
}

// What the ad network holds and shows, format by format.
Json Automation::Ops::AdsState(Automation& a) {
    auto& net = a._ads->Network();
    const auto settings = net.Settings();
    const auto st = net.State();
    Json formats = Json::object();
    const std::pair<Sdk::Ads::AdFormat, const Sdk::Ads::AdNetworkState::Format*> all[] = {
        {Sdk::Ads::AdFormat::Interstitial, &st.interstitial},
        {Sdk::Ads::AdFormat::Rewarded, &st.rewarded},
        {Sdk::Ads::AdFormat::AppOpen, &st.appOpen},
        {Sdk::Ads::AdFormat::Banner, &st.banner}};
    for (auto& [f, s] : all) {
        const auto& fs = settings.For(f);
        Json j = {{"loaded", s->loaded},
                  {"loading", s->loading},
                  {"fill", fs.fill},
                  {"error", fs.error},
                  {"failToOpen", fs.failToOpen}};
        j["latency"] = fs.latency ? Json(*fs.latency) : Json(nullptr);
        if (auto vf = Sdk::Vast::ParseFormat(Sdk::Ads::ToString(f))) {
            j["network"] = a._ads->Switch().RoutedToSecond(*vf) ? "vast" : "simulated";
            j["tag"] = a._ads->Vast().Tag(*vf);
        }
        formats[Sdk::Ads::ToString(f)] = std::move(j);
    }
    Json answer = {{"initialized", st.initialized}, {"formats", std::move(formats)}};
    answer["showing"] = st.showing.empty() ? Json(nullptr) : Json(st.showing);
    // A VAST ad on screen: what it plays and how far.
    const Sdk::Vast::VastState vs = a._ads->Vast().State();
    if (!vs.showing.empty()) {
        answer["showing"] = vs.showing;
        answer["showingFor"] = vs.position;
        answer["closeVisible"] = vs.closeVisible;
        answer["rewardEarned"] = vs.rewardEarned;
        answer["network"] = "vast";
        answer["media"] = vs.media;
        answer["duration"] = vs.duration;
    }
    if (!st.showing.empty()) {
        answer["showingFor"] = st.showingFor;
        answer["closeVisible"] = st.closeVisible;
        answer["rewardEarned"] = st.rewardEarned;
    }
    answer["bannersShown"] = st.bannersShown;
    answer["bannerTopPixels"] = st.bannerTopPixels;
    answer["bannerBottomPixels"] = st.bannerBottomPixels;
    answer["thread"] = st.thread;
    answer["latency"] = {{"min", settings.latencyMin}, {"max", settings.latencyMax}};
    return answer;
}

// The simulated consent service: its region, forgetting the stored answer, and its status.
Json Automation::Consent(const Json& r) {
    if (!_ads) throw OpError("no consent service in this run");
    auto& consent = _ads->Consent();
    for (auto& [k, v] : r.items())
        if (k != "op" && k != "region" && k != "reset" && k != "error")
            throw OpError(fmt::format("unknown field '{}' (region, reset, error)", k));
    std::optional<Sdk::Consent::Region> region;
    if (r.contains("region")) {
        region = Sdk::Consent::ParseRegion(String(r, "region"));
        if (!region) throw OpError("'region' must be eea or other");
    }
    if (r.contains("reset") && !r["reset"].is_boolean()) throw OpError("'reset' must be true or false");
    if (r.contains("error") && !r["error"].is_string())
        throw OpError("'error' must be a string (\"\" clears it)");
    if (region) consent.SetRegion(*region);
    if (r.contains("error")) consent.SetUpdateError(r["error"].get<std::string>());
    if (r.value("reset", false)) consent.Reset();
    const auto st = consent.State();
    return {{"status", Sdk::Consent::ToString(st.status)},
            {"choice", Sdk::Consent::ToString(st.choice)},
            {"region", Sdk::Consent::ToString(st.region)},
            {"formAvailable", st.formAvailable},
            {"formShowing", st.formShowing},
            {"stored", st.stored},
            {"tcString", st.tcString},
            {"gdprApplies", st.gdprApplies}};
}
