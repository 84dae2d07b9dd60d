#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

TEST(Automation, ATappedButtonChangesItsLabelAndTheGameStateShows) {
    Program p;
    const json tap = p.Ask(R"({"op":"tap","target":"TapButton"})");
    EXPECT_EQ(tap, json::parse(R"({"ok":true,"hit":"/Canvas/TapButton/TapLabel"})"));
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"TapLabel"})")["text"], "Taps: 1");
    EXPECT_EQ(p.Ask(R"({"op":"find","text":"Taps: 1"})")["paths"],
              json::array({"/Canvas/TapButton/TapLabel"}));

    // A locked button takes the tap and does nothing.
    EXPECT_EQ(p.Ask(R"({"op":"tap","target":"LockedButton"})")["hit"], "/Canvas/LockedButton");
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"LockedButton"})")["interactable"], false);
    // Taps by position: on the button's centre, and on nothing at all.
    const json rect = p.Ask(R"({"op":"get","target":"TapButton"})")["rect"];
    ASSERT_EQ(rect, json::parse("[240.0,1180.0,600.0,160.0]"));
    p.AskJson(json{{"op", "tap"}, {"x", 540}, {"y", 1260}});
    EXPECT_EQ(p.Ask(R"({"op":"tap","x":5,"y":5})")["hit"], nullptr);

    EXPECT_EQ(
        p.Ask(R"({"op":"log"})"),
        json::parse(
            R"({"ok":true,"lines":[{"level":"info","text":"Taps: 1"},{"level":"info","text":"Taps: 2"}]})"));
    EXPECT_EQ(p.Ask(R"({"op":"log"})")["lines"], json::array());
    EXPECT_EQ(p.Ask(R"({"op":"prefs"})"), json::parse(R"({"ok":true,"prefs":{"ProbeTaps":{"int":2}}})"));
    EXPECT_EQ(p.Ask(R"({"op":"statics"})")["statics"]["AutomationProbe.Taps"], 2);
    EXPECT_EQ(p.Finish(), 0);
}

TEST(Automation, TypesIntoAFieldWithinItsLimitAndReadsEveryKindOfControl) {
    Program p;
    EXPECT_EQ(p.Ask(R"({"op":"type","target":"NameField","text":"Zoë 👍 streams daily"})"),
              json::parse(R"({"ok":true,"text":"Zoë 👍 stream"})"));
    p.Ask(R"({"op":"key","key":"Backspace"})");
    EXPECT_EQ(p.Ask(R"({"op":"type","target":"NameField","text":"!","replace":false})")["text"],
              "Zoë 👍 strea!");
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"/Canvas/NameField/NameText"})")["text"], "Zoë 👍 strea!");

    EXPECT_EQ(p.Ask(R"({"op":"get","target":"Energy"})"),
              json::parse(R"({"ok":true,"path":"/Canvas/Energy","activeSelf":true,"visible":true,
                              "value":40.0,"min":0.0,"max":100.0,"rect":[140.0,640.0,800.0,40.0]})"));
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"Faded"})")["alpha"], 0.5);
    const json hidden = p.Ask(R"({"op":"get","target":"/Canvas/Hidden/Dup"})");
    EXPECT_EQ(hidden["activeSelf"], true);
    EXPECT_EQ(hidden["visible"], false);
    // Only what is shown is found, and only what is shown is in the tree.
    EXPECT_EQ(p.Ask(R"({"op":"find","text":"twin"})")["paths"], json::array({"/Canvas/Faded/Dup"}));
    const json tree = p.Ask(R"({"op":"tree"})")["tree"];
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[1]["name"], "Canvas");
    EXPECT_EQ(tree[1]["rect"], json::parse("[0.0,0.0,1080.0,1920.0]"));
    for (const json& child : tree[1]["children"]) EXPECT_NE(child["name"], "Hidden");
    EXPECT_EQ(tree[1]["children"][0]["children"][0], json::parse(R"({"name":"MoneyLabel","text":"$0",
                                                                     "rect":[0.0,1720.0,1080.0,200.0]})"));
}

TEST(Automation, FramesWaitsAndTheScreenMoveTheGameOn) {
    Program p;
    EXPECT_EQ(p.Ask(R"({"op":"frames","count":3,"dt":0.1})")["frame"], 3);
    const json w = p.Ask(R"({"op":"wait","seconds":1})");
    EXPECT_NEAR(w["time"].get<double>(), 1.3, 1e-3);
    p.Ask(R"({"op":"screen","width":540,"height":960})");
    p.Ask(R"({"op":"frames","count":1})");
    EXPECT_EQ(p.Ask(R"({"op":"get","target":"TapButton"})")["rect"], json::parse("[120.0,590.0,300.0,80.0]"));
}

struct BadLine {
    const char* name;
    const char* line;
    const char* errorContains;
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class AutomationErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(AutomationErrors, AnswerWithAnErrorAndGoOn) {
    Program p;
    const json a = p.Ask(std::string(GetParam().line));
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find(GetParam().errorContains), std::string::npos) << a.dump();
    EXPECT_EQ(p.Ask(R"({"op":"frames","count":1})")["ok"], true);
    EXPECT_EQ(p.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AutomationErrors,
    ::testing::Values(
        BadLine{"Garbage", "tap the button please", "not a JSON line"},
        BadLine{"BrokenBytes", "{\"op\":\"get\",\"target\":\"\xff\xfe\"}", "not a JSON line"},
        BadLine{"NotAnObject", "[1,2,3]", "a request is a JSON object"},
        BadLine{"NoOp", R"({"target":"TapButton"})", "\"op\""},
        BadLine{"UnknownOp", R"({"op":"fly"})", "unknown op 'fly'"},
        BadLine{"UnknownTarget", R"({"op":"get","target":"Nobody"})", "no object named 'Nobody'"},
        BadLine{"UnknownPath", R"({"op":"tap","target":"/Canvas/Nobody"})",
                "no object at path '/Canvas/Nobody'"},
        BadLine{"AmbiguousName", R"({"op":"get","target":"Dup"})", "'Dup' names 2 objects"},
        BadLine{"HiddenTarget", R"({"op":"tap","target":"Hidden"})", "not visible"},
        BadLine{"TypeIntoALabel", R"({"op":"type","target":"TapLabel","text":"x"})", "no input field"},
        BadLine{"WrongFieldKind", R"({"op":"frames","count":"many"})", "'count' must be a whole number"},
        BadLine{"TooManyFrames", R"({"op":"frames","count":1e12})", "'count'"},
        BadLine{"UnknownKey", R"({"op":"key","key":"F13"})", "Backspace, Enter or Escape"},
        BadLine{"DeepNesting",
                "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", "nested"},
        BadLine{"ScreenshotControlCharacters", R"({"op":"screenshot","file":"shot\u0007.png"})",
                "without control characters"},
        BadLine{"ScreenshotNowhere", R"({"op":"screenshot","file":"/no/such/folder/shot.png"})",
                "cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Automation, ANulByteIsAnErrorAndALongTargetIsQuotedShort) {
    Program p;
    // The JSON reader would stop at the NUL and run the frames; the line is refused whole.
    const json nul = p.Ask(std::string("{\"op\":\"frames\",\"count\":1}\0{\"op\":\"quit\"}", 39));
    EXPECT_EQ(nul["ok"], false);
    EXPECT_NE(nul["error"].get<std::string>().find("NUL byte at column 26"), std::string::npos) << nul.dump();
    EXPECT_EQ(p.Ask(R"({"op":"frames","count":1})")["frame"], 1);

    const json far = p.AskJson(json{{"op", "get"}, {"target", std::string(100000, 'x') + "\x1b[31m"}});
    const std::string error = far["error"].get<std::string>();
    EXPECT_LE(error.size(), 260u);
    EXPECT_NE(error.find("no object named 'xxxx"), std::string::npos) << error;
    const json red = p.AskJson(json{{"op", "get"}, {"target", "line\nbreak\x1b[31m"}});
    EXPECT_NE(red["error"].get<std::string>().find("'line\\nbreak\\x1b[31m'"), std::string::npos)
        << red.dump();
    EXPECT_EQ(p.Finish(), 0);
}

TEST(Automation, ScreenshotWritesTheFrameAsAPng) {
    TempDir dir;
    Program p;
    const std::string file = dir.Path() + "/controls.png";
    const json a = p.AskJson(json{{"op", "screenshot"}, {"file", file}});
    EXPECT_EQ(a, json({{"ok", true}, {"file", file}, {"width", 1080}, {"height", 1920}}));
    std::ifstream png(file, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(p.Finish(), 0);
}

TEST(Automation, QuitEndsTheProgramCleanly) {
    Program p;
    EXPECT_EQ(p.Ask(R"({"op":"quit"})"), json::parse(R"({"ok":true})"));
    EXPECT_EQ(p.Finish(), 0);
}

}  // namespace
}  // namespace Engine::Testing
