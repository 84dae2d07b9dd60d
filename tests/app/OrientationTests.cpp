// The game turned on its side, as a player turns a phone: layouts switch only once a turn has
// lasted, the lock pins them, and every screen fits and reads upright and sideways on windows of
// any shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/ui/DrawList.h"
#include "tests/app/Program.h"
#include "tests/support/Contrast.h"

using Engine::Rect;
using Engine::Testing::Program;
using nlohmann::json;

namespace {

std::unique_ptr<Program> Game() {
    auto p = std::make_unique<Program>(
        std::vector<std::string>{"--assets", SC_ASSETS_DIR, "--prefs", ":memory:", "--seed", "3"});
    // Where no consent is asked: the form would cover the screens these tests walk.
    p->Ask(R"({"op":"consent","region":"other"})");
    return p;
}

json Ask(Program& p, const json& request) {
    json a = p.AskJson(request);
    EXPECT_TRUE(a["ok"].get<bool>()) << request.dump() << " -> " << a.dump();
    return a;
}
json Get(Program& p, const std::string& target) { return Ask(p, {{"op", "get"}, {"target", target}}); }
void Tap(Program& p, const std::string& target) {
    json a = Ask(p, {{"op", "tap"}, {"target", target}});
    EXPECT_FALSE(a.value("hit", json()).is_null()) << target << " took no tap";
}
void Wait(Program& p, double seconds) { Ask(p, {{"op", "wait"}, {"seconds", seconds}}); }
// The phone turned: the device reading and the screen's shape change together.
void Hold(Program& p, const std::string& orientation, int w, int h) {
    Ask(p, {{"op", "device"}, {"orientation", orientation}});
    Ask(p, {{"op", "screen"}, {"width", w}, {"height", h}});
}
bool Sideways(Program& p, double screenWidth) {
    // The title stands over the left half of a sideways menu, in the middle of an upright one.
    const json r = Get(p, "Title")["rect"];
    return r[0].get<double>() + r[2].get<double>() / 2 < screenWidth * 0.4;
}
bool HudSideways(Program& p) {
    // Sideways the dock stands at the right, under the HUD; upright it runs along the bottom.
    const json r = Get(p, "Dock")["rect"];
    return r[0].get<double>() > 0;
}

TEST(OrientationPlay, ATurnSwitchesTheLayoutOnlyOnceItHasLasted) {
    auto p = Game();
    Ask(*p, {{"op", "frames"}, {"count", 2}});
    ASSERT_FALSE(Sideways(*p, 1080));
    EXPECT_EQ(Get(*p, "MenuOrientationLock")["alpha"], 1.0);  // shown for a while at the start

    Wait(*p, 8);  // the lock button has faded
    EXPECT_EQ(Get(*p, "MenuOrientationLock")["alpha"], 0.0);

    // Turned for less than the delay and back: the layout stays, the lock button comes up.
    Hold(*p, "LandscapeLeft", 1920, 1080);
    Wait(*p, 0.45);
    EXPECT_FALSE(Sideways(*p, 1920));
    EXPECT_EQ(Get(*p, "MenuOrientationLock")["alpha"], 1.0);
    Hold(*p, "Portrait", 1080, 1920);
    Wait(*p, 1);
    EXPECT_FALSE(Sideways(*p, 1080));

    // Held sideways past the delay: the sideways layout, every control of it on the screen.
    Hold(*p, "LandscapeRight", 1920, 1080);
    Wait(*p, 0.5);
    EXPECT_FALSE(Sideways(*p, 1920));
    Wait(*p, 0.2);
    EXPECT_TRUE(Sideways(*p, 1920));
    Tap(*p, "NewGameButton");
    EXPECT_TRUE(Get(*p, "StartGameButton")["visible"].get<bool>());

    // And back upright: the widgets return to their upright rects.
    Hold(*p, "Portrait", 1080, 1920);
    Wait(*p, 0.7);
    EXPECT_FALSE(Sideways(*p, 1080));
    EXPECT_EQ(Get(*p, "Title")["rect"], json::parse("[40.0,1300.0,1000.0,130.0]"));
}

TEST(OrientationPlay, TheLockButtonPinsTheLayoutUntilItIsTappedAgain) {
    auto p = Game();
    Ask(*p, {{"op", "frames"}, {"count", 2}});
    Tap(*p, "NewGameButton");
    Ask(*p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
    Tap(*p, "StartGameButton");
    Wait(*p, 1);
    ASSERT_FALSE(HudSideways(*p));

    Tap(*p, "HudOrientationLock");  // still shown from the scene's start
    EXPECT_TRUE(Get(*p, "HudLockClosed")["visible"].get<bool>());
    EXPECT_FALSE(Get(*p, "HudLockOpen")["visible"].get<bool>());
    Hold(*p, "LandscapeLeft", 1080, 1920);  // a locked phone's screen does not turn
    Wait(*p, 2);
    EXPECT_FALSE(HudSideways(*p));
    EXPECT_EQ(Get(*p, "HudOrientationLock")["alpha"], 1.0);  // the turn brought the button up

    Tap(*p, "HudOrientationLock");
    EXPECT_TRUE(Get(*p, "HudLockOpen")["visible"].get<bool>());
    Ask(*p, {{"op", "screen"}, {"width", 1920}, {"height", 1080}});
    Wait(*p, 0.7);
    EXPECT_TRUE(HudSideways(*p));

    // Left alone, the button fades and lets taps through to what lies below.
    Wait(*p, 8);
    EXPECT_EQ(Get(*p, "HudOrientationLock")["alpha"], 0.0);
    const json a = Ask(*p, {{"op", "tap"}, {"target", "HudOrientationLock"}});
    EXPECT_EQ(a["hit"].dump().find("HudOrientationLock"), std::string::npos) << a.dump();
    EXPECT_TRUE(Get(*p, "HudLockOpen")["visible"].get<bool>());
}

// ---------------------------------------------------------------------------------------------
// Every screen, both ways up, on three windows each: controls and labels on the screen, the
// screen's own controls reachable by a finger, no two tap targets on top of each other, and every
// label readable: 4.5 : 1 over what is drawn under it, and 12 points or more on the smallest phone.

struct Node {
    std::string path;
    double x, y, w, h;
    bool control, reachable, text;
    std::string coveredBy;
    std::string shown;
};

void Flatten(const json& nodes, const std::string& parent, std::vector<Node>& out) {
    for (const json& n : nodes) {
        const std::string path = parent + "/" + n["name"].get<std::string>();
        if (n.contains("rect")) {
            const json& r = n["rect"];
            out.push_back({path, r[0].get<double>(), r[1].get<double>(), r[2].get<double>(),
                           r[3].get<double>(), n.value("control", false), n.value("reachable", false),
                           !n.value("text", std::string()).empty(), n.value("coveredBy", std::string()),
                           n.value("text", std::string())});
        }
        if (n.contains("children")) Flatten(n["children"], path, out);
    }
}

// The frame's drawing as the program lists it, rebuilt as commands for the contrast measure.
struct Drawn {
    std::vector<Engine::DrawCmd> cmds;
    std::deque<std::string> texts;
    std::deque<std::vector<Engine::TextRun>> runs;
};

Engine::Color ColorOf(const json& c) {
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

void ReadDrawn(const json& commands, Drawn& out) {
    for (const json& c : commands) {
        const std::string kind = c["kind"];
        Engine::DrawCmd d;
        d.kind = kind == "fill"
                     ? (c["radius"].get<float>() > 0 ? Engine::DrawKind::RoundedRect : Engine::DrawKind::Rect)
                 : kind == "text" ? Engine::DrawKind::Text
                                  : Engine::DrawKind::Icon;
        const json& r = c["rect"];
        d.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        d.alpha = c["alpha"].get<float>();
        if (c.contains("color")) d.color = ColorOf(c["color"]);
        if (d.kind == Engine::DrawKind::Text) {
            d.fontSize = c["fontSize"].get<float>();
            auto& runs = out.runs.emplace_back();
            for (const json& run : c["runs"]) {
                const std::string& text = out.texts.emplace_back(run["text"].get<std::string>());
                Engine::TextRun tr{text, {}, !run.contains("color")};
                if (run.contains("color")) tr.color = ColorOf(run["color"]);
                runs.push_back(tr);
            }
            d.runs = runs.data();
            d.runCount = static_cast<std::uint32_t>(runs.size());
        }
        out.cmds.push_back(d);
    }
}

struct Window {
    const char* orientation;
    int w, h;
    const char* language;  // the menu's button for it
    // A notched phone's safe-area insets, in points: left, top, right, bottom.
    double insets[4] = {0, 0, 0, 0};
};

class ScreenCheck {
public:
    ScreenCheck(Program& p, const Window& win) : _p(p), _win(win) {}

    // `own`: the parts of the tree whose controls belong to this screen and must take a finger.
    void Check(const std::string& screen, const std::vector<std::string>& own) {
        std::vector<Node> nodes;
        Flatten(Ask(_p, {{"op", "tree"}})["tree"], "", nodes);
        const double tol = 0.5;
        std::vector<const Node*> targets;
        // A control may stand in for another on purpose (a locked job's notice over its button).
        auto byControl = [&](const std::string& path) {
            for (const Node& c : nodes)
                if (c.control && c.reachable && path.rfind(c.path, 0) == 0) return true;
            return false;
        };
        bool shown = false;
        for (const Node& n : nodes) {
            const bool mine = std::any_of(own.begin(), own.end(), [&](const std::string& root) {
                return n.path.find(root) != std::string::npos;
            });
            shown = shown || mine;
            // Nothing of the game under the notch, the rounded corners or the phone's own bars.
            const double* in = _win.insets;
            if ((n.control || n.text) && n.w > 0 && n.h > 0 &&
                (in[0] > 0 || in[1] > 0 || in[2] > 0 || in[3] > 0) &&
                (n.x < in[0] - tol || n.y < in[3] - tol || n.x + n.w > _win.w - in[2] + tol ||
                 n.y + n.h > _win.h - in[1] + tol))
                ADD_FAILURE() << screen << ": " << n.path << " lies within the safe-area insets at [" << n.x
                              << ", " << n.y << ", " << n.w << ", " << n.h << "]";
            if ((n.control || n.text) && n.w > 0 && n.h > 0 &&
                (n.x < -tol || n.y < -tol || n.x + n.w > _win.w + tol || n.y + n.h > _win.h + tol))
                ADD_FAILURE() << screen << ": " << n.path << " lies outside the screen at [" << n.x << ", "
                              << n.y << ", " << n.w << ", " << n.h << "]";
            if (n.control && mine && !n.reachable && !byControl(n.coveredBy))
                ADD_FAILURE() << screen << ": " << n.path << " is covered";
            if (n.control && n.reachable) targets.push_back(&n);
            // On a small phone (360 points across, either way up) a finger needs 44 x 44 points.
            if (n.control && n.reachable && std::min(_win.w, _win.h) == 360 &&
                (n.w < 44 - tol || n.h < 44 - tol))
                ADD_FAILURE() << screen << ": " << n.path << " is " << n.w << " x " << n.h
                              << " points, under a finger's 44 x 44";
        }
        if (!shown) ADD_FAILURE() << screen << " is not on the screen";
        CheckLabels(screen, nodes);
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Node& a = *targets[i];
                const Node& b = *targets[j];
                const double ox = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                const double oy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                if (ox > 1 && oy > 1) ADD_FAILURE() << screen << ": " << a.path << " overlaps " << b.path;
            }
        ++checked;
    }
    int checked = 0;

    // The labels alone, for a passing state of a screen already checked: a note or a figure
    // floating over it, an ad or a dialog over the game.
    void Labels(const std::string& screen) {
        std::vector<Node> nodes;
        Flatten(Ask(_p, {{"op", "tree"}})["tree"], "", nodes);
        CheckLabels(screen, nodes);
    }

    // Every label stands out from what is drawn under it by WCAG AA's 4.5 : 1, and on the
    // smallest phone (360 points across, either way up) none is under 12 points.
    void CheckLabels(const std::string& screen, const std::vector<Node>& nodes) {
        Drawn drawn;
        ReadDrawn(Ask(_p, {{"op", "draw"}})["commands"], drawn);
        // The label's object, for the message: the one showing that text in that box.
        auto label = [&](const std::string& text, const Rect& r) {
            for (const Node& n : nodes)
                if (n.shown == text && std::abs(n.x - r.x) < 1 && std::abs(n.y - r.y) < 1 &&
                    std::abs(n.w - r.w) < 1 && std::abs(n.h - r.h) < 1)
                    return n.path;
            return std::string("?");
        };
        for (const auto& f : Engine::Testing::FindLowContrast(drawn.cmds))
            ADD_FAILURE() << screen << ": " << label(f.text, f.box) << " \"" << f.text << "\" stands out by "
                          << f.ratio << " : 1, under 4.5 : 1";
        if (std::min(_win.w, _win.h) != 360) return;
        for (const Engine::DrawCmd& d : drawn.cmds) {
            if (d.kind != Engine::DrawKind::Text || d.alpha <= 0.01f || d.fontSize >= 12 - 0.01f) continue;
            std::string text;
            for (std::uint32_t i = 0; i < d.runCount; ++i) text += d.runs[i].text;
            if (text.find_first_not_of(" \n\t") == std::string::npos) continue;
            ADD_FAILURE() << screen << ": " << label(text, d.rect) << " \"" << text << "\" is " << d.fontSize
                          << " points, under 12";
        }
    }

private:
    Program& _p;
    Window _win;
};

TEST(OrientationLayout, EveryScreenFitsBothWaysUpOnWindowsOfAnyShape) {
    const Window windows[] = {
        {"Portrait", 360, 640, "LanguageEnglish"},
        {"Portrait", 540, 960, "LanguageSpanish"},
        {"Portrait", 1000, 1080, "LanguageRussian"},
        {"LandscapeLeft", 640, 360, "LanguageRussian"},
        {"LandscapeLeft", 1920, 1080, "LanguageEnglish"},
        {"LandscapeRight", 1920, 640, "LanguageSpanish"},
        // A notched phone, both ways up: the notch and the home bar's strip stay clear.
        {"Portrait", 390, 844, "LanguageSpanish", {0, 47, 0, 34}},
        {"LandscapeLeft", 844, 390, "LanguageRussian", {47, 0, 47, 21}},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(std::string(win.orientation) + " " + std::to_string(win.w) + "x" +
                     std::to_string(win.h) + " " + win.language);
        auto p = Game();
        Ask(*p, {{"op", "device"}, {"orientation", win.orientation}});
        Ask(*p, {{"op", "screen"},
                 {"width", win.w},
                 {"height", win.h},
                 {"insets",
                  {{"left", win.insets[0]},
                   {"top", win.insets[1]},
                   {"right", win.insets[2]},
                   {"bottom", win.insets[3]}}}});
        // 10:00 on 1 January 2026, UTC: the next day on this clock brings the daily reward.
        constexpr std::int64_t kFirstMorning = 1767261600000;
        Ask(*p, {{"op", "clock"}, {"utcMs", kFirstMorning}});
        Wait(*p, 1);
        Tap(*p, win.language);
        Wait(*p, 8);  // the lock button has faded since the start
        ScreenCheck check(*p, win);
        check.Check("menu", {"/Canvas/Buttons", "/Canvas/LanguageRow"});
        Tap(*p, "NewGameButton");
        check.Check("new game", {"NewGameCard"});
        for (const char* level : {"Difficulty1", "Difficulty2", "Difficulty3"}) {
            Tap(*p, level);
            check.Labels(std::string("new game, ") + level + " chosen");
        }
        Ask(*p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "PixelQueen"}});
        Tap(*p, "StartGameButton");
        Wait(*p, 8);
        check.Check("room", {"/Canvas/Dock", "/Canvas/Room", "/Canvas/StreamControl"});
        Tap(*p, "SaveButton");
        check.Labels("room, the save's note");
        Ask(*p, {{"op", "clock"}, {"utcMs", kFirstMorning + 86400000}});
        Wait(*p, 0.5);
        check.Check("daily reward", {"DailyRewardPanel"});
        Tap(*p, "DailyRewardButton");
        Wait(*p, 1);
        Tap(*p, "StreamButton");
        Wait(*p, 1);
        check.Check("game choice", {"GameSelectionMenu"});
        Tap(*p, "StartStreamButton");
        Wait(*p, 3);
        check.Check("live stream", {"StreamScreen", "/StreamMenu/Phone"});
        Wait(*p, 13);
        check.Check("stream result", {"EndGameDisplay"});
        Tap(*p, "CloseStreamButton");
        Wait(*p, 1);
        for (const char* page :
             {"Donations", "Jobs", "Cars", "Business", "Skins", "Food", "Promotion", "RichList", "Goals"}) {
            Tap(*p, std::string("Open") + page + "Button");
            Wait(*p, 1);
            check.Check(page, {std::string("/") + page + "Card"});
            Tap(*p, std::string("Close") + page + "Button");
            Wait(*p, 1);
        }
        // What a tap says over a page: a job's pay and rating floating up, a locked job's note,
        // a purchase's note, a refusal; then the rewarded ad over the donations page.
        Tap(*p, "OpenJobsButton");
        Wait(*p, 1);
        Tap(*p, "Work1Button");
        check.Labels("Jobs, a job's pay");
        Tap(*p, "Work3Button");
        check.Labels("Jobs, a locked job's note");
        Tap(*p, "CloseJobsButton");
        Wait(*p, 1);
        Tap(*p, "OpenFoodButton");
        Wait(*p, 1);
        Tap(*p, "BuyFood0");
        check.Labels("Food, bought");
        Tap(*p, "CloseFoodButton");
        Wait(*p, 1);
        Tap(*p, "OpenCarsButton");
        Wait(*p, 1);
        Tap(*p, "BuyCar6");
        check.Labels("Cars, refused");
        Tap(*p, "CloseCarsButton");
        Wait(*p, 2);
        Tap(*p, "OpenDonationsButton");
        Wait(*p, 1);
        for (int i = 0; i < 50 && !Get(*p, "RewardedAdButton")["interactable"].get<bool>(); ++i)
            Wait(*p, 0.1);
        Tap(*p, "RewardedAdButton");
        Wait(*p, 0.5);
        check.Labels("the rewarded ad");
        Wait(*p, 6);
        check.Labels("the rewarded ad, earned");
        Tap(*p, "AdCloseButton");
        Wait(*p, 1);
        Tap(*p, "CloseDonationsButton");
        Wait(*p, 1);
        Tap(*p, "OpenStatsButton");
        Wait(*p, 1);
        check.Check("Stats", {"/CareerCard"});
        Tap(*p, "CloseStatsButton");
        Wait(*p, 1);
        Tap(*p, "OpenSettingsButton");
        Wait(*p, 1);
        check.Check("Settings", {"/SettingsCard"});
        Tap(*p, "CloseSettingsButton");
        Wait(*p, 1);
        Tap(*p, "OpenBrowserButton");
        Wait(*p, 1);
        check.Check("browser", {"BrowserFrame"});
        for (int page = 0; page < 3; ++page) {
            const std::string n = std::to_string(page);
            Tap(*p, "BrowserLink" + n);
            check.Labels("browser, loading page " + n);
            Wait(*p, 3);
            check.Labels("browser, page " + n);
            Tap(*p, "BrowserPage" + n + "Back");
            Wait(*p, 1);
        }
        Tap(*p, "CloseBrowserButton");
        Wait(*p, 1);
        Tap(*p, "OpenPhoneButton");
        Wait(*p, 1);
        check.Check("phone", {"PhoneBody"});
        Tap(*p, "PhoneMenu1Button");
        Wait(*p, 1);
        check.Check("phone, messages", {"PhoneBody"});
        Tap(*p, "ClosePhoneButton");
        Wait(*p, 1);
        Tap(*p, "NextDayButton");
        Wait(*p, 3);
        check.Check("morning", {"MorningPanel"});
        // Back in the menu with a saved career: Continue too, all clear of the banner.
        Tap(*p, "MorningOkButton");
        Tap(*p, "MainMenuButton");
        Wait(*p, 3);
        EXPECT_TRUE(Get(*p, "ContinueButton")["visible"].get<bool>());
        check.Check("menu, saved", {"/Canvas/Buttons"});
        Tap(*p, "NewGameButton");
        Ask(*p, {{"op", "type"}, {"target", "ChannelNameInput"}, {"text", "NightOwl"}});
        Tap(*p, "StartGameButton");
        check.Check("menu, replace the save?", {"ConfirmNewGameButton", "CancelNewGameButton"});
        Tap(*p, "CancelNewGameButton");
        Tap(*p, "CloseNewGameMenuButton");
        // Back from another app: the app-open ad.
        Ask(*p, {{"op", "app"}, {"state", "background"}});
        Wait(*p, 1);
        Ask(*p, {{"op", "app"}, {"state", "foreground"}});
        Wait(*p, 1);
        EXPECT_EQ(Ask(*p, {{"op", "ads"}})["showing"], "appOpen");
        check.Labels("the app-open ad");
        EXPECT_EQ(check.checked, 24);

        // A first start where consent is asked: the form over the menu.
        auto c = std::make_unique<Program>(
            std::vector<std::string>{"--assets", SC_ASSETS_DIR, "--prefs", ":memory:", "--seed", "3"});
        Ask(*c, {{"op", "consent"}, {"region", "eea"}});
        Ask(*c, {{"op", "device"}, {"orientation", win.orientation}});
        Ask(*c, {{"op", "screen"}, {"width", win.w}, {"height", win.h}});
        Wait(*c, 2);
        EXPECT_TRUE(Get(*c, "ConsentForm")["visible"].get<bool>());
        ScreenCheck consent(*c, win);
        consent.Labels("the consent form");
    }
}

}  // namespace
