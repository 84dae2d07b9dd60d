// The program as a player or a script starts it: options, exit statuses, bad data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the real program with its output caught in files; the arguments never pass a shell.
Outcome RunProgram(const std::vector<std::string>& args, const std::string& dir) {
    const std::string out = dir + "/out.txt", err = dir + "/err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv{const_cast<char*>(SC_PROGRAM)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SC_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = _temp.Path(); }
    Engine::Testing::TempDir _temp;
    std::string _dir;
};

TEST_F(ProgramTest, OptionsAndTheirExitStatuses) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        {{"--version"}, 0, "streamer-career 0.1.0\n", ""},
        {{"--help"}, 0, "--frames", ""},
        {{"--bogus"}, 2, "", "--bogus"},
        {{"--headless", "--frames", "-3"}, 2, "", "--frames"},
        {{"--headless", "--seed", "many"}, 2, "", "--seed"},
        {{"--headless", "--frames", "3", "--prefs", ":memory:", "--seed", "9"}, 0, "", ""},
        {{"--headless", "--screenshot", "bad\nname.png"}, 2, "", "--screenshot"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunProgram(c.args, _dir);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
}

TEST_F(ProgramTest, WithoutADisplayItPointsToTheBrowserWithOneItOpensTheWindow) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const Outcome none = RunProgram({"--frames", "2", "--prefs", ":memory:"}, _dir);
    EXPECT_EQ(none.status, 1) << none.err;
    EXPECT_NE(none.err.find("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); play in a browser "
                            "instead: scripts/web.sh, then open http://127.0.0.1:8080"),
              std::string::npos)
        << none.err;
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;  // one line, no game
    EXPECT_EQ(RunProgram({"--headless", "--frames", "2", "--prefs", ":memory:"}, _dir).status, 0);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Outcome window = RunProgram({"--frames", "3", "--prefs", ":memory:"}, _dir);
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_NE(window.err.find("Window open"), std::string::npos) << window.err;
    EXPECT_EQ(window.err.find("headless"), std::string::npos) << window.err;
}

TEST_F(ProgramTest, ScreenshotWritesThePictureOfTheFrameAndExits) {
    const std::string shot = _dir + "/menu.png";
    const Outcome r = RunProgram({"--frames", "2", "--prefs", ":memory:", "--screenshot", shot}, _dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream png(shot, std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(png) << "no PNG written";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), "\x89PNG\r\n\x1a\n");
    auto be32 = [&](int at) {
        return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    EXPECT_EQ(be32(16), 1080);  // the header's width and height
    EXPECT_EQ(be32(20), 1920);
}

TEST_F(ProgramTest, BadSceneDataStopsTheProgramWithOneClearError) {
    fs::create_directories(_dir + "/assets/scenes");
    std::ofstream(_dir + "/assets/scenes/build.json") << R"({"scenes":["Menu.json","Game.json"]})";
    std::ofstream(_dir + "/assets/scenes/Menu.json") << R"({"objects":[{"name":"Title"}]})";
    // The second scene is broken: found at start, not when the player reaches it.
    std::ofstream(_dir + "/assets/scenes/Game.json")
        << R"({"objects":[{"name":"Hud","components":[{"type":"Nope"}]}]})";
    const Outcome r = RunProgram(
        {"--headless", "--frames", "1", "--prefs", ":memory:", "--assets", _dir + "/assets"}, _dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: " + _dir + "/assets/scenes/Game.json: /Hud: unknown component type 'Nope'\n");

    // Broken settings are found at start too.
    std::ofstream(_dir + "/assets/scenes/Game.json") << R"({"objects":[{"name":"Hud"}]})";
    std::ofstream(_dir + "/assets/settings.json") << R"({"storePageUrl": 5})";
    const Outcome settings = RunProgram(
        {"--headless", "--frames", "1", "--prefs", ":memory:", "--assets", _dir + "/assets"}, _dir);
    EXPECT_EQ(settings.status, 2);
    EXPECT_EQ(settings.err,
              "error: " + _dir + "/assets/settings.json: storePageUrl: expected an address as a string\n");

    const Outcome missing = RunProgram({"--headless", "--frames", "1", "--assets", _dir + "/nowhere"}, _dir);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("error: "), std::string::npos);
}

// A number the reader cannot hold is bad data like any other, in every kind of data file; a
// template is checked at start like the scenes.
TEST_F(ProgramTest, ANumberBeyondADoubleIsBadDataNamingTheFileTheObjectAndTheField) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"scenes/Game.json",
         R"({"objects":[{"name":"Hud","children":[{"name":"Bar","transform":{"position":[0,1e309,0]}}]}]})",
         "scenes/Game.json: /Hud/Bar: transform.position[1]: the number 1e309 is beyond the range of a "
         "double"},
        {"settings.json", R"({"storePageUrl": 1e309})",
         "settings.json: storePageUrl: the number 1e309 is beyond the range of a double"},
        {"templates/Thing.json",
         R"({"objects":[{"name":"Thing","components":[{"type":"LocalizationManager","x":-1e400}]}]})",
         "templates/Thing.json: /Thing: LocalizationManager.x: the number -1e400 is beyond the range of a "
         "double"},
    };
    for (const Case& c : cases) {
        fs::remove_all(_dir + "/assets");
        fs::create_directories(_dir + "/assets/scenes");
        fs::create_directories(_dir + "/assets/templates");
        std::ofstream(_dir + "/assets/scenes/build.json") << R"({"scenes":["Menu.json","Game.json"]})";
        std::ofstream(_dir + "/assets/scenes/Menu.json") << R"({"objects":[{"name":"Title"}]})";
        std::ofstream(_dir + "/assets/scenes/Game.json") << R"({"objects":[{"name":"Hud"}]})";
        std::ofstream(_dir + "/assets/" + c.file) << c.text;
        const Outcome r = RunProgram(
            {"--headless", "--frames", "1", "--prefs", ":memory:", "--assets", _dir + "/assets"}, _dir);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.err, "error: " + _dir + "/assets/" + c.error + "\n");
    }
}

// The ad network's files are data like the scenes: every field is checked at start by the scenes'
// reader (a colour the banner could not take used to end the game when the banner loaded), and a
// huge text in an error stays one line of sane length.
TEST_F(ProgramTest, BadAdsDataStopsTheStartNamingTheFileAndTheField) {
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* file;
        std::function<std::string(const std::string&)> edit;
        std::string error;
    };
    const Case cases[] = {
        {"house_ads.json", [&](const std::string& t) { return replace(t, "\"#D61F4F\"", "\"#D61F4G\""); },
         "house_ads.json: ads[0].color: expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"house_ads.json", [&](const std::string& t) { return replace(t, "\"#D61F4F\"", "[1, 1e309, 1]"); },
         "house_ads.json: ads[0].color[1]: the number 1e309 is beyond the range of a double"},
        {"network.json", [&](const std::string& t) { return replace(t, "\"min\": 0.3", "\"min\": 1e309"); },
         "network.json: latency.min: the number 1e309 is beyond the range of a double"},
        {"BannerAd.json", [&](const std::string& t) { return replace(t, "\"#9146FF\"", "\"purple\""); },
         "/BannerAd: Image.color: expected a colour"},
        {"house_ads.json", [](const std::string&) { return "{\"ads\": \"" + std::string(1 << 20, 'x'); },
         "house_ads.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.error);
        fs::remove_all(_dir + "/assets");
        fs::create_directories(_dir + "/assets/scenes");
        std::ofstream(_dir + "/assets/scenes/build.json") << R"({"scenes":["Menu.json"]})";
        std::ofstream(_dir + "/assets/scenes/Menu.json") << R"({"objects":[{"name":"Title"}]})";
        fs::copy(std::string(SC_ASSETS_DIR) + "/ads", _dir + "/assets/ads");
        const std::string path = _dir + "/assets/ads/" + c.file;
        const std::string edited = c.edit(Slurp(path));
        std::ofstream(path, std::ios::trunc) << edited;
        const Outcome r = RunProgram(
            {"--headless", "--frames", "1", "--prefs", ":memory:", "--assets", _dir + "/assets"}, _dir);
        EXPECT_EQ(r.status, 2) << r.err.substr(0, 300);
        EXPECT_TRUE(r.err.starts_with("error: ")) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 2100u);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
}

TEST_F(ProgramTest, TheStoreIsCreatedWhereToldAndIsThePlayersOnly) {
    const std::string prefs = _dir + "/data/prefs.sqlite3";
    const Outcome r = RunProgram({"--headless", "--frames", "2", "--prefs", prefs}, _dir);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(prefs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
