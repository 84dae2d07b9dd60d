// streamer-career: the program. Reads the command line, picks a backend and runs the game.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AdServices.h"
#include "app/Automation.h"
#include "app/AutomationProbe.h"
#include "app/GameVersion.h"
#include "app/Registration.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/sdl/SoftwareFrame.h"
#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSettings.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

std::string DefaultAssets() {
    // Next to the working directory first, then the source tree the program was built from.
    if (std::filesystem::exists("assets/scenes/build.json")) return "assets";
#ifdef SC_SOURCE_ASSETS
    return SC_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

struct Options {
    bool headless = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string prefsPath;
    std::string assets = DefaultAssets();
    long frames = -1;
    bool automation = false;
    std::string screenshot;
};

// Reads the command line into `o`. Returns the exit status when the program ends here (--help,
// --version, or a bad option: 2).
std::optional<int> ReadCommandLine(int argc, char** argv, Options& o) {
    CLI::App cli{"Streamer Career: live a streamer's career, day by day."};
    cli.add_flag("--headless", o.headless, "Run without a window (virtual clock)");
    cli.add_flag("--automation", o.automation,
                 "Read JSON requests from standard input, one per line, and answer each on standard output "
                 "(implies --headless)");
    cli.add_option_function<std::uint64_t>(
           "--seed", [&](std::uint64_t s) { o.seed = s, o.seedGiven = true; }, "Seed of the random source")
        ->type_name("N");
    cli.add_option("--prefs", o.prefsPath, "Preference store file, or :memory:")->type_name("PATH");
    cli.add_option("--assets", o.assets, "Folder of scenes, templates and texts")->type_name("DIR");
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", o.screenshot,
                   "Draw the frame after --frames N (or at once) into a PNG file and exit; needs no display "
                   "(implies --headless)")
        ->type_name("FILE")
        ->check([](const std::string& p) {
            return Engine::Sdl::SoftwareFrame::IsPlainPath(p) ? std::string()
                                                              : "a file path without control characters";
        });
    cli.set_version_flag("--version", "streamer-career " + Engine::Application::Version());
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    return std::nullopt;
}

// What the command line leaves open: the save file, the seed, and what implies a headless run.
void SettleOptions(Options& o) {
    if (o.prefsPath.empty())
        o.prefsPath =
            Engine::Sqlite::SqliteSaveStore::DefaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!o.seedGiven)
        o.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (o.automation || !o.screenshot.empty()) o.headless = true;
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 0;
}

// The game's window, or null with the reason there is none.
std::unique_ptr<Engine::Sdl::SdlPlatform> OpenWindow(std::string& why) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    try {
        return std::make_unique<Engine::Sdl::SdlPlatform>();
    } catch (const Engine::Sdl::Unavailable& e) {
        why = e.what();
        return nullptr;
    }
}

// The language the system speaks, by POSIX precedence: a first start speaks it.
void TakeSystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            Engine::Application::systemLocale = v;
            return;
        }
}

// Frames left to run (all of them when no count was given), and nobody asked to stop.
bool KeepPlaying(long frames, long i) {
    return (frames < 0 || i < frames) && !g_stop && !Engine::Application::QuitRequested();
}

// Real time; the window paces the frames. In the background no frame runs and the loop sleeps in
// SDL's event wait until the window comes back.
int PlayInWindow(Engine::Sdl::SdlPlatform& window, Engine::Runtime& runtime, long frames) {
    for (long i = 0; KeepPlaying(frames, i);) {
        if (window.Asleep()) {
            window.WaitForEvents(500);
            continue;
        }
        runtime.RunFrame();
        ++i;
    }
    return 0;
}

// A virtual clock: --frames N as fast as they run, or playing at real time; then the screenshot.
int PlayHeadless(Engine::HeadlessPlatform& platform, Engine::Runtime& runtime, Engine::UiSystem& ui,
                 const Options& o) {
    const double dt = 1.0 / 60.0;
    auto next = std::chrono::steady_clock::now();
    for (long i = 0; KeepPlaying(o.frames, i); ++i) {
        platform.Advance(dt);
        runtime.RunFrame();
        if (o.frames < 0) {  // playing: keep to real time instead of spinning
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    if (!o.screenshot.empty()) {
        Engine::Sdl::SoftwareFrame frame;
        std::string error;
        if (!frame.Capture(ui.BuildDrawList(), Engine::Screen::Width(), Engine::Screen::Height(),
                           o.screenshot, error)) {
            std::fprintf(stderr, "error: screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// The game from its data to its end: the store, a backend, the scenes checked, the ad services,
// then the automation driver, the window or the headless loop.
int Play(const Options& o) {
    RegisterAllTypes();
    if (o.automation) Engine::TypeRegistry::Register<AutomationProbe>("AutomationProbe");
    Engine::TypeRegistry::ResetStatics();
    Engine::PrefStore prefs(Engine::Sqlite::SaveFile(o.prefsPath));
    Engine::HeadlessPlatform headlessPlatform;
    std::unique_ptr<Engine::Sdl::SdlPlatform> window;
    if (!o.headless) {
        std::string why;
        window = OpenWindow(why);
        if (!window) {
            // A window that cannot open must not turn into a game nobody sees: say where to play.
            std::fprintf(stderr,
                         "Streamer Career %s: %s; play in a browser instead: scripts/web.sh, then open "
                         "http://127.0.0.1:8080 (or run with --headless)\n",
                         Engine::Application::Version().c_str(), why.c_str());
            return 1;
        }
    }
    Engine::Platform& platform = window ? static_cast<Engine::Platform&>(*window) : headlessPlatform;
    TakeSystemLocale();
    Engine::Runtime runtime(platform, prefs, o.assets);
    Engine::UiSystem ui(runtime);
    if (runtime.SceneCount() == 0) throw Engine::DataError(o.assets + "/scenes/build.json: lists no scene");
    runtime.ValidateScenes();
    // The game's settings are data like its scenes: a broken file stops it now, not at a tap.
    if (std::filesystem::exists(o.assets + "/settings.json")) GameSettings::Get();
    // The ad network and consent service stand behind the library's seam from the first frame;
    // a broken assets/ads/network.json stops the program here.
    AdServices adServices(runtime, o.assets, o.prefsPath, o.seed, o.headless);
    runtime.LoadSceneNow(0);

    if (o.automation) {
        // A driver that went away must not kill us mid-answer: writes just fail.
        std::signal(SIGPIPE, SIG_IGN);
        Automation driver(runtime, headlessPlatform, ui, prefs);
        driver.SetAdServices(&adServices);
        return driver.Run(std::cin, std::cout);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (window) return PlayInWindow(*window, runtime, o.frames);
    return PlayHeadless(headlessPlatform, runtime, ui, o);
}
}  // namespace

int main(int argc, char** argv) {
    Engine::Application::SetVersion(GameVersion);
    Options options;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, options)) return *status;
    SettleOptions(options);
    Engine::Random::InitState(options.seed);
    try {
        return Play(options);
    } catch (const Engine::DataError& e) {
        // The message quotes the data: its control characters must not split or recolour the line.
        std::fprintf(stderr, "error: %s\n",
                     Engine::Log::Escape(e.what(), Engine::Log::kMaxLineBytes).c_str());
        return 2;
    } catch (const std::exception& e) {
        // Never a bare abort: the player's store has been committed by now and gets a reason.
        std::fprintf(stderr, "error: %s\n",
                     Engine::Log::Escape(e.what(), Engine::Log::kMaxLineBytes).c_str());
        return 1;
    }
}
