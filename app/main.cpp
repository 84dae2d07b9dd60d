// streamer-career: the program. Reads the command line, picks a backend and runs the game.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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
}  // namespace

int main(int argc, char** argv) {
    Engine::Application::SetVersion(GameVersion);
    CLI::App cli{"Streamer Career: live a streamer's career, day by day."};
    bool headless = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string prefsPath;
    std::string assets = DefaultAssets();
    long frames = -1;
    bool automation = false;
    std::string screenshot;
    cli.add_flag("--headless", headless, "Run without a window (virtual clock)");
    cli.add_flag("--automation", automation,
                 "Read JSON requests from standard input, one per line, and answer each on standard output "
                 "(implies --headless)");
    cli.add_option_function<std::uint64_t>(
           "--seed", [&](std::uint64_t s) { seed = s, seedGiven = true; }, "Seed of the random source")
        ->type_name("N");
    cli.add_option("--prefs", prefsPath, "Preference store file, or :memory:")->type_name("PATH");
    cli.add_option("--assets", assets, "Folder of scenes, templates and texts")->type_name("DIR");
    cli.add_option("--frames", frames, "Run this many frames, then exit")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshot,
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

    if (prefsPath.empty())
        prefsPath =
            Engine::Sqlite::SqliteSaveStore::DefaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!seedGiven)
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine::Random::InitState(seed);

    if (automation || !screenshot.empty()) headless = true;
    if (!screenshot.empty() && frames < 0) frames = 0;

    try {
        RegisterAllTypes();
        if (automation) Engine::TypeRegistry::Register<AutomationProbe>("AutomationProbe");
        Engine::TypeRegistry::ResetStatics();
        Engine::PrefStore prefs(Engine::Sqlite::SaveFile(prefsPath));
        Engine::HeadlessPlatform headlessPlatform;
        std::unique_ptr<Engine::Sdl::SdlPlatform> window;
        if (!headless) {
            std::string why;
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
                why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            else
                try {
                    window = std::make_unique<Engine::Sdl::SdlPlatform>();
                } catch (const Engine::Sdl::Unavailable& e) {
                    why = e.what();
                }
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
        // The language the system speaks, by POSIX precedence: a first start speaks it.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(name); v && *v) {
                Engine::Application::systemLocale = v;
                break;
            }
        Engine::Runtime runtime(platform, prefs, assets);
        Engine::UiSystem ui(runtime);
        if (runtime.SceneCount() == 0) throw Engine::DataError(assets + "/scenes/build.json: lists no scene");
        runtime.ValidateScenes();
        // The game's settings are data like its scenes: a broken file stops it now, not at a tap.
        if (std::filesystem::exists(assets + "/settings.json")) GameSettings::Get();
        // The ad network and consent service stand behind the library's seam from the first frame;
        // a broken assets/ads/network.json stops the program here.
        AdServices adServices(runtime, assets, prefsPath, seed, headless);
        runtime.LoadSceneNow(0);

        if (automation) {
            // A driver that went away must not kill us mid-answer: writes just fail.
            std::signal(SIGPIPE, SIG_IGN);
            Automation driver(runtime, headlessPlatform, ui, prefs);
            driver.SetAdServices(&adServices);
            return driver.Run(std::cin, std::cout);
        }

        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        if (window) {
            // Real time; the window paces the frames. In the background no frame runs and the
            // loop sleeps in SDL's event wait until the window comes back.
            for (long i = 0;
                 (frames < 0 || i < frames) && !g_stop && !Engine::Application::QuitRequested();) {
                if (window->Asleep()) {
                    window->WaitForEvents(500);
                    continue;
                }
                runtime.RunFrame();
                ++i;
            }
            return 0;
        }
        const double dt = 1.0 / 60.0;
        auto next = std::chrono::steady_clock::now();
        for (long i = 0; (frames < 0 || i < frames) && !g_stop && !Engine::Application::QuitRequested();
             ++i) {
            headlessPlatform.Advance(dt);
            runtime.RunFrame();
            if (frames < 0) {  // playing: keep to real time instead of spinning
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        if (!screenshot.empty()) {
            Engine::Sdl::SoftwareFrame frame;
            std::string error;
            if (!frame.Capture(ui.BuildDrawList(), Engine::Screen::Width(), Engine::Screen::Height(),
                               screenshot, error)) {
                std::fprintf(stderr, "error: screenshot: %s\n", error.c_str());
                return 1;
            }
        }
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
    return 0;
}
