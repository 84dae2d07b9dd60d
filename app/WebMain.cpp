// streamer-career in a browser: the same game, scenes, saves and automation as the desktop
// program, run by the page's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AdServices.h"
#include "app/Automation.h"
#include "app/AutomationProbe.h"
#include "app/GameVersion.h"
#include "app/Registration.h"
#include "backends/web/WebPlatform.h"
#include "backends/web/WebSaveStore.h"
#include "engine/Application.h"
#include "engine/FramePace.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSettings.h"
#include "lib/localization/LocalizationManager.h"

extern "C" {
void sc_keyboard(int wanted);
void sc_fatal(const char* text);
// Whether the player touched, typed, or the page changed (resized, turned, shown) since the last ask.
int sc_page_woken();
// The game rests on a timer (1) or runs every animation frame (0): while it rests, the page's
// listener wakes it at once.
void sc_page_rest(int resting);
// The page's loading screen follows the start: 0 a step done, 1 the game is ready (its first
// frame comes next), 2 ready and driven by the automation (no frame comes by itself).
void sc_started(int stage);
}

namespace {
constexpr const char* kAssets = "/assets";

// The page's own options, from its address: ?seed=N seeds the random source; ?automation hands
// the game to the page's automation before its first frame, on the headless program's clock, and
// keeps nothing in the browser's storage (as --automation --prefs :memory: would).
struct PageOptions {
    bool seedGiven = false;
    std::uint64_t seed = 0;
    bool automation = false;
};

// clang-format off
EM_JS(char*, sc_page_query, (), {
    var q = (window.location && window.location.search) || "";
    var n = lengthBytesUTF8(q) + 1, p = _malloc(n);
    stringToUTF8(q, p, n);
    return p;
});
EM_JS(char*, sc_page_language, (), {
    var l = (navigator && navigator.language) || "";
    var n = lengthBytesUTF8(l) + 1, p = _malloc(n);
    stringToUTF8(l, p, n);
    return p;
});
// clang-format on

PageOptions ReadPageOptions() {
    PageOptions o;
    char* raw = sc_page_query();
    std::string query(raw);
    std::free(raw);
    if (!query.empty() && query[0] == '?') query.erase(0, 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(start, end - start);
        if (item == "automation") o.automation = true;
        if (item.rfind("seed=", 0) == 0) {
            char* stop = nullptr;
            const unsigned long long v = std::strtoull(item.c_str() + 5, &stop, 10);
            if (stop && *stop == '\0' && item.size() > 5) o.seedGiven = true, o.seed = v;
        }
        start = end + 1;
    }
    return o;
}

bool DriveFromStart(Engine::Web::WebPlatform& platform, bool on) {
    if (on) platform.Drive(true);
    return on;
}

// The browser's language: a first start speaks it, as the desktop program speaks the system's.
bool ReadSystemLocale() {
    char* raw = sc_page_language();
    Engine::Application::systemLocale = raw;
    std::free(raw);
    return true;
}

struct Game {
    explicit Game(const PageOptions& o)
        : options(o),
          prefs(std::make_unique<Engine::Web::WebSaveStore>(
              o.automation ? ":memory:" : Engine::Web::WebSaveStore::kDefaultKey)),
          drivenFromStart(DriveFromStart(platform, o.automation)) {}
    PageOptions options;
    std::uint64_t seed = 0;
    Engine::PrefStore prefs;
    Engine::Web::WebPlatform platform;
    bool drivenFromStart;  // before the runtime reads the clock, so a driven page starts as the program does
    bool localeRead = ReadSystemLocale();  // before the runtime starts the game's texts
    Engine::Runtime runtime{platform, prefs, kAssets};
    Engine::UiSystem ui{runtime};
    std::unique_ptr<AdServices> ads;  // made once the scenes are known to be sound
    Automation automation{runtime, platform, ui, prefs};
    std::string answer;
    // How long each of the last frames took, in milliseconds, for the page's frame-time figure.
    std::vector<float> frameMs = std::vector<float>(600, 0.0f);
    std::size_t frames = 0;
    bool stopped = false;
    bool released = false;  // another tab plays now: this one committed and stopped
};
Game* g_game = nullptr;

void Stop(const std::string& raw) {
    g_game->stopped = true;
    emscripten_cancel_main_loop();
    // It quotes data: one readable line, however large the text it quotes.
    const std::string why = Engine::Log::Escape(raw, Engine::Log::kMaxLineBytes);
    std::fprintf(stderr, "error: %s\n", why.c_str());
    sc_fatal(why.c_str());
}

// The phone's keyboard is up exactly while a text field of the game has it.
void FollowKeyboard() {
    auto* events = Engine::EventSystem::Current();
    auto* field = events ? dynamic_cast<Engine::InputField*>(events->Selected()) : nullptr;
    sc_keyboard(field && field->IsFocused());
}

// A still screen rests: once the frames have presented nothing new for a moment, the game runs 15
// frames a second on a timer instead of every animation frame, so the browser makes no frames of
// its own either; a touch, a key or a change of the page (the page's listener calls
// sc_page_wake), or a frame that draws, brings every animation frame back. The game's clock stays
// real: each frame it runs advances it by the real time since the last.
Engine::FramePace g_pace;
bool g_onTimer = false;
int g_timerMs = 0;

bool Rests(double nowMs) {
    if (sc_page_woken()) g_pace.Wake(nowMs / 1000.0);
    return !g_pace.Due(nowMs / 1000.0);
}

// A frame that drew only a small part of the canvas (the pulse, the record) lets the ambient rate
// begin: the frames then come on a 1/30 s timer until a touch or a larger change.
void Ran(double startMs, std::uint64_t regionsBefore) {
    const auto& drawn = g_game->platform.Renderer();
    g_pace.RanShowing(startMs / 1000.0,
                      drawn.Regions() != regionsBefore ? std::max(drawn.LastShare(), 1e-9) : 0.0);
    const bool timer = g_pace.Resting() || g_pace.Ambient();
    const int ms = static_cast<int>(
        1000.0 / (g_pace.Resting() ? Engine::FramePace::kRestRate : Engine::FramePace::kAmbientRate));
    if (timer == g_onTimer && (!timer || ms == g_timerMs)) return;
    g_onTimer = timer;
    g_timerMs = ms;
    if (g_onTimer)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, ms);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    sc_page_rest(g_onTimer ? 1 : 0);
}

void Frame() {
    if (g_game->stopped || g_game->platform.Driven()) return;
    const double start = emscripten_get_now();
    if (Rests(start)) return;
    const std::uint64_t regions = g_game->platform.Renderer().Regions();
    try {
        g_game->runtime.RunFrame();
    } catch (const std::exception& e) {
        Stop(e.what());
        return;
    }
    // A screen being made ready over a few frames keeps every frame coming until it is drawn.
    if (g_game->platform.Preparing()) g_pace.Wake(start / 1000.0);
    Ran(start, regions);
    FollowKeyboard();
    // The first frame is on the canvas: the loading screen goes (the start shows a held one itself).
    if (g_game->frames == 0 && !g_game->platform.Holding()) sc_started(3);
    g_game->frameMs[g_game->frames++ % g_game->frameMs.size()] =
        static_cast<float>(emscripten_get_now() - start);
}
}  // namespace

extern "C" {

// One automation request line in, one answer line out, as the desktop program's protocol.
EMSCRIPTEN_KEEPALIVE const char* sc_automation(const char* line) {
    if (!g_game) return R"({"ok":false,"error":"the game has not started"})";
    if (g_game->released) return R"({"ok":false,"error":"the game is open in another tab"})";
    // Requests that only look (get, find, tree, log, prefs, statics, draw) leave the game running
    // on its own; the first one that runs frames or moves the hands takes the game over for good.
    const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
    if (request.is_object() && request.contains("op") && request["op"].is_string()) {
        static const std::set<std::string> kLooks = {"get",   "find",    "tree", "log",
                                                     "prefs", "statics", "draw"};
        if (!kLooks.count(request["op"].get<std::string>())) g_game->platform.Drive();
    }
    try {
        g_game->answer = g_game->automation.Handle(line);
    } catch (const std::exception& e) {
        g_game->answer = R"({"ok":false,"error":"bad game data"})";
        Stop(e.what());
    }
    FollowKeyboard();
    return g_game->answer.c_str();
}

// The page was hidden (another tab, the phone locked, the tab closing) or shown again. Told at
// once, not at the next frame: a hidden page may get no frame before it goes.
EMSCRIPTEN_KEEPALIVE void sc_page_focus(int focused) {
    if (!g_game || g_game->stopped) return;
    Engine::Application::FeedFocus(focused != 0);
    g_game->runtime.CommitPrefs();
    // A hidden page runs no frames at all, not even the browser's slowed timers.
    if (focused != 0)
        emscripten_resume_main_loop();
    else
        emscripten_pause_main_loop();
}

// The last frame drawn again on the whole canvas, and the rectangles drawn so far: the page's
// checks compare drawing only what changed with drawing everything.
EMSCRIPTEN_KEEPALIVE void sc_draw_whole() {
    if (g_game) g_game->platform.PresentWhole(g_game->ui.LastDrawList());
}
EMSCRIPTEN_KEEPALIVE double sc_regions_drawn() {
    return g_game ? static_cast<double>(g_game->platform.Renderer().Regions()) : 0;
}

// Another tab takes the game over: this one goes to the background as on a hidden page (the game
// saves), commits, and runs nothing more, so nothing of it is written after the other tab starts.
EMSCRIPTEN_KEEPALIVE int sc_page_release() {
    if (!g_game || g_game->released) return 1;
    int committed = 1;
    if (!g_game->stopped) {
        Engine::Application::FeedFocus(false);
        committed = g_game->prefs.Commit() ? 1 : 0;
        g_game->stopped = true;
        emscripten_cancel_main_loop();
    }
    g_game->released = true;
    return committed;
}

// Whether a tap at this screen pixel lands on a text field: the page then focuses its text box
// within the tap itself, which is when a phone lets the keyboard open.
EMSCRIPTEN_KEEPALIVE int sc_text_field_at(float x, float y) {
    if (!g_game || g_game->stopped) return 0;
    Engine::Graphic* hit = g_game->ui.Raycast({x, y});
    return hit && hit->gameObject()->GetComponentInParent<Engine::InputField>() ? 1 : 0;
}

// The player or the page woke a resting game: its next frame comes with the next animation frame,
// not the rest's timer. A page hidden or a game stopped stays as it is.
EMSCRIPTEN_KEEPALIVE void sc_page_wake() {
    if (!g_game || g_game->stopped || !g_onTimer) return;
    g_onTimer = false;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();  // the rest's timer is dropped and an animation frame asked for
}

// How many frames the game ran since the page started: on a still screen, fewer than the page's
// animation frames.
EMSCRIPTEN_KEEPALIVE double sc_frames_run() { return g_game ? static_cast<double>(g_game->frames) : 0; }

// How many frames were shown from a picture drawn ahead over the frames before (a form coming up
// over the menu): the page's checks see the screen come that way.
EMSCRIPTEN_KEEPALIVE double sc_frames_staged() {
    return g_game ? static_cast<double>(g_game->platform.Renderer().StagedShows()) : 0;
}

// Whether a coming screen is being made ready, not yet on the canvas: the page's checks wait it out.
EMSCRIPTEN_KEEPALIVE int sc_screen_waiting() { return g_game && g_game->platform.Preparing() ? 1 : 0; }

// The last 600 frame durations in milliseconds, oldest first, and how many frames ran.
EMSCRIPTEN_KEEPALIVE int sc_frame_times(float* out) {
    if (!g_game) return 0;
    const std::size_t n = g_game->frameMs.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = g_game->frameMs[(g_game->frames + i) % n];
    return static_cast<int>(std::min(g_game->frames, n));
}
}

// The start, in steps the page runs one after another with its own work between them (the
// loading screen's bar, the player's first touches), so no step holds the page for long: a slow
// phone's browser counts every long hold against the page's start. The first frame is one of
// them; its drawing waits while its labels are measured a few at a time, then comes at once.
// Scenes are checked as each one is built: the build's data is the one the desktop program and
// the test suite check whole, and a bad scene still stops the page with its error on the screen.
namespace {
PageOptions g_options;
std::uint64_t g_seed = 0;

enum StartStage : int {
    kTypes,
    kGame,
    kSettings,
    kAds,
    kAdsSteps,
    kTexts,
    kScene,
    kSceneBuilt,
    kSceneShown,
    kSceneAwake,
    kPage,
    kFirstFrame,
    kFirstStarts,
    kFirstFrameEnd,
    kLabels,
    kShow
};
int g_part = 0;                          // the part of a stage that comes in several steps (types, labels)
std::size_t g_labels = 0;                // the first frame's draw items laid out so far
std::unique_ptr<Engine::Scene> g_scene;  // the menu, built and not yet shown
// How long one step of the first frame's measuring may take, in milliseconds of the page's clock.
constexpr double kLabelsStepMs = 2.0;
// How long a step that stops by time may take: a slow phone takes several times as long as this
// machine, and counts every task of its start over about 50 ms against the page.
constexpr double kStepMs = 2.0;
double g_stepEnd = 0;  // when the running step should hand the page back
const std::function<bool()> g_stepTimeUp = [] { return emscripten_get_now() >= g_stepEnd; };

// clang-format off
// The next step as a task of its own at once: a message the page posts to itself, which a
// browser neither delays as it does chained timers nor holds for the next animation frame.
EM_JS(void, sc_next_start_step, (int stage), {
    if (!Module.scStartSteps) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function(e) { Module["_sc_start_step"](e.data); };
        Module.scStartSteps = channel.port2;
    }
    Module.scStartSteps.postMessage(stage);
});
// clang-format on

// Each stage is a function of its own, reached through a table: the page compiles the game's code
// a function at a time, the first time it runs, and a start written as one function (the
// optimizer folds functions called once into their caller) was compiled whole in its first step.

int StageTypes() {
    // Parts until the step's time is up: the first ones run code for the first time.
    // The statics' reset, which runs every static's code once, comes in a step of its own.
    if (g_part < kTypeRegistrationParts) {
        do RegisterTypesPart(g_part++);
        while (g_part < kTypeRegistrationParts && !g_stepTimeUp());
        return kTypes;
    }
    Engine::TypeRegistry::Register<AutomationProbe>("AutomationProbe");
    Engine::TypeRegistry::ResetStatics();
    return kGame;
}

int StageGame() {
    g_game = new Game(g_options);  // lives as long as the page
    g_game->seed = g_seed;
    if (g_game->runtime.SceneCount() == 0)
        throw Engine::DataError(std::string(kAssets) + "/scenes/build.json: lists no scene");
    return kSettings;
}

int StageSettings() {
    if (std::filesystem::exists(std::string(kAssets) + "/settings.json")) GameSettings::Get();
    // The menu is built before the ad services: its objects, made one by one, run the
    // loader's code for the first time in short steps, and the services' layouts then
    // load on code that has run.
    return kScene;
}

int StageAds() {
    // The simulated ad network and consent service, as on the desktop; without threads in
    // the page they answer in the main thread's frame step. Their consent answer is a file
    // next to where the page keeps files (/persist, in IndexedDB).
    g_game->ads =
        std::make_unique<AdServices>(AdServices::Stepwise{}, g_game->runtime, kAssets,
                                     g_game->options.automation ? ":memory:" : "/persist/streamer-career",
                                     g_game->seed, g_game->options.automation);
    return kAdsSteps;
}

int StageAdsSteps() {
    if (g_game->ads->SetUpStep()) return kAdsSteps;
    g_game->automation.SetAdServices(g_game->ads.get());
    return kTexts;
}

int StageTexts() {
    // The game's texts, read from their tables (and checked) before the menu asks for them, so
    // its waking is shorter: a table file a step, then the manager's template, which finds them
    // read. Nothing is made of them yet.
    static std::size_t tables = 0;
    if (KestovaLib::Scripts::Localization::LocalizationManager::ReadAhead(
            std::string(kAssets) + "/templates/LocalizationManager.json", tables))
        return kTexts;
    Engine::Resources::Load("LocalizationManager");
    return kSceneShown;
}

int StageScene() {
    // The menu's file read, then its objects made a few at a time (and checked).
    g_game->runtime.BeginBuildScene(0);
    return kSceneBuilt;
}

int StageSceneBuilt() {
    g_scene = g_game->runtime.BuildSceneStep(g_stepTimeUp);
    return g_scene ? kAds : kSceneBuilt;
}

int StageSceneShown() {
    g_game->runtime.BeginShowScene(std::move(g_scene));
    return kSceneAwake;
}

int StageSceneAwake() {
    // The menu's behaviours wake a few at a time, in their order.
    if (!g_game->runtime.ShowSceneStep(g_stepTimeUp)) return kSceneAwake;
    if (g_game->platform.Driven()) {
        // Driven from the start: the automation runs every frame, the first one too.
        sc_started(2);
        emscripten_set_main_loop(Frame, 0, false);
        return -1;
    }
    return kPage;
}

int StagePage() {
    g_game->platform.MeasurePage();
    return kFirstFrame;
}

int StageFirstFrame() {
    // The first frame in three steps: up to its starts, the starts a few at a time,
    // then the rest of it (its frame updates, layout and drawing).
    g_game->platform.HoldPresent();
    g_game->runtime.BeginFrame();
    return kFirstStarts;
}

int StageFirstStarts() { return g_game->runtime.StartStep(g_stepTimeUp) ? kFirstFrameEnd : kFirstStarts; }

int StageFirstFrameEnd() {
    Frame();  // finishes the frame begun above
    g_labels = 0;
    return g_game->stopped ? -1 : kLabels;
}

int StageLabels() {
    if (!g_game->platform.Holding()) return kShow;  // a driver took the game over
    g_labels = g_game->platform.PrepareHeld(g_labels, emscripten_get_now() + kLabelsStepMs);
    return g_labels < g_game->platform.HeldSize() ? kLabels : kShow;
}

int StageShow() {
    // The first frame on the canvas: the loading screen goes, the frames run from now on.
    g_game->platform.ShowHeld();
    sc_started(1);
    sc_started(3);
    emscripten_set_main_loop(Frame, 0, false);
    return -1;
}

// Runs one step of `stage`; returns the stage to run next, or -1 when the start is over.
int RunStartStage(int stage) {
    static int (*const kStages[])() = {StageTypes,       StageGame,          StageSettings, StageAds,
                                       StageAdsSteps,    StageTexts,         StageScene,    StageSceneBuilt,
                                       StageSceneShown,  StageSceneAwake,    StagePage,     StageFirstFrame,
                                       StageFirstStarts, StageFirstFrameEnd, StageLabels,   StageShow};
    static_assert(std::size(kStages) == kShow + 1, "one function for every stage, in the stages' order");
    if (stage < 0 || stage >= static_cast<int>(std::size(kStages))) return -1;
    return kStages[stage]();
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sc_start_step(int stage) {
    int next = -1;
    try {
        if (g_game && g_game->stopped) return;
        g_stepEnd = emscripten_get_now() + kStepMs;
        next = RunStartStage(stage);
    } catch (const std::exception& e) {
        const std::string why = Engine::Log::Escape(e.what(), Engine::Log::kMaxLineBytes);
        std::fprintf(stderr, "error: %s\n", why.c_str());
        sc_fatal(why.c_str());
        return;
    }
    if (next < 0) return;
    sc_started(0);
    sc_next_start_step(next);
}

int main() {
    Engine::Web::LogToPage();
    Engine::Application::SetVersion(GameVersion);
    g_options = ReadPageOptions();
    const std::uint64_t seed = g_options.seedGiven
                                   ? g_options.seed
                                   : static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
                                         static_cast<std::uint64_t>(emscripten_date_now());
    Engine::Random::InitState(seed);
    g_seed = seed;
    sc_next_start_step(kTypes);
    return 0;
}
