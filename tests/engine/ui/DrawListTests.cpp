#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/ui/EmptyGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Testing {
namespace {

std::string Joined(const DrawCmd& c) {
    std::string s;
    for (std::uint32_t i = 0; i < c.runCount; ++i) s += c.runs[i].text;
    return s;
}

TEST(DrawList, ASmallSceneDrawsInTreeOrderWithGroupOpacity) {
    UiWorld world(R"(
        {"name":"Card","rect":{"size":[400,200]},"components":[
            {"type":"CanvasGroup","alpha":0.5},
            {"type":"Image","color":"#FF0000","cornerRadius":24,"icon":"💰"}],
         "children":[
            {"name":"Title","rect":{"stretch":true},"components":[
                {"type":"Text","text":"Money","fontSize":50,"alignment":"UpperLeft","color":"#00FF00"}]},
            {"name":"Gone","active":false,"rect":{"stretch":true},"components":[{"type":"Image"}]},
            {"name":"Hit","rect":{"stretch":true},"components":[{"type":"EmptyGraphic"}]}]},
        {"name":"Bar","rect":{"anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"size":[0,40]},"components":[
            {"type":"Image","color":"#000000"}]})",
                  540, 960);
    world.RunFrames(1);
    const auto& cmds = world.Ui().LastDrawList().Commands();
    ASSERT_EQ(cmds.size(), 4u);

    const Rect card{170, 430, 200, 100};  // 400 x 200 at half scale, centred
    EXPECT_EQ(cmds[0].kind, DrawKind::RoundedRect);
    EXPECT_EQ(cmds[0].rect, card);
    EXPECT_FLOAT_EQ(cmds[0].radius, 12);
    EXPECT_EQ(cmds[0].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(cmds[0].alpha, 0.5f);

    EXPECT_EQ(cmds[1].kind, DrawKind::Icon);
    EXPECT_EQ(cmds[1].glyph, "💰");

    EXPECT_EQ(cmds[2].kind, DrawKind::Text);
    EXPECT_EQ(Joined(cmds[2]), "Money");
    EXPECT_FLOAT_EQ(cmds[2].fontSize, 25);
    EXPECT_EQ(cmds[2].align, TextAlign::UpperLeft);
    EXPECT_EQ(cmds[2].color, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(cmds[2].alpha, 0.5f);

    EXPECT_EQ(cmds[3].kind, DrawKind::Rect);
    EXPECT_EQ(cmds[3].rect, (Rect{0, 0, 540, 20}));
    EXPECT_FLOAT_EQ(cmds[3].alpha, 1);
    EXPECT_EQ(world.Platform().LastCommandCount(), 4u);
}

TEST(DrawList, AScrollListClipsItsRows) {
    UiWorld world(R"({"name":"List","rect":{"stretch":true,"offsetMax":[0,-1420]},
        "components":[{"type":"ScrollView"}],
        "children":[{"name":"Row","rect":{"size":[100,100]},"components":[{"type":"Image"}]}]})");
    world.RunFrames(1);
    const auto& cmds = world.Ui().LastDrawList().Commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawKind::PushClip);
    EXPECT_EQ(cmds[0].rect, (Rect{0, 0, 1080, 500}));
    EXPECT_EQ(cmds[1].kind, DrawKind::Rect);
    EXPECT_EQ(cmds[2].kind, DrawKind::PopClip);
}

TEST(DrawList, ALabelRerendersOnlyWhenItsTextChanges) {
    UiWorld world(R"({"name":"Money","rect":{"size":[300,80]},"components":[{"type":"Text","text":"$10"}]})");
    auto& label = world.Get<Text>("Money");
    auto version = [&] {
        world.RunFrames(1);
        return world.Ui().LastDrawList().Commands().at(0).version;
    };
    const auto first = version();
    label.SetText("$10");
    EXPECT_EQ(version(), first);
    label.SetText("$11");
    const auto second = version();
    EXPECT_NE(second, first);
    label.color = {1, 0, 0, 1};  // a tint is the backend's to apply: no new render
    EXPECT_EQ(version(), second);
}

// A look at what the screen draws (the automation's) lists it afresh in a list of its own: the
// frame's list, which the page draws again whole for its checks, and the tap targets the next
// input step reuses stay as that frame left them.
TEST(DrawList, ALookAtTheDrawingLeavesTheFramesListAndTapTargets) {
    UiWorld world(R"({"name":"Money","rect":{"size":[300,80],"position":[0,600]},"components":[
                         {"type":"Text","text":"$10","raycastTarget":false}]},
                     {"name":"Hit","rect":{"size":[100,100]},"components":[{"type":"EmptyGraphic"}]})");
    world.RunFrames(1);
    const std::uint64_t shown = world.Ui().LastDrawList().Commands().at(0).version;
    Graphic* hit = world.Ui().Raycast({540, 960});
    ASSERT_NE(hit, nullptr);

    world.Get<Text>("Money").SetText("$11");
    world.Get<RectTransform>("Hit").anchoredPosition = {300, 0};
    DrawList looked;
    world.Ui().ListDrawing(looked);
    ASSERT_EQ(looked.Size(), 1u);  // the moved target draws nothing
    EXPECT_EQ(Joined(looked.Commands()[0]), "$11");
    EXPECT_NE(looked.Commands()[0].version, shown);
    EXPECT_EQ(world.Ui().LastDrawList().Commands().at(0).version, shown);
    EXPECT_EQ(world.Ui().Raycast({540, 960}), hit);

    world.RunFrames(1);  // the next frame lays the moved target out and draws the new text
    EXPECT_EQ(world.Ui().Raycast({540, 960}), nullptr);
    EXPECT_EQ(world.Ui().LastDrawList().Commands().at(0).version, looked.Commands()[0].version);
}

TEST(DrawList, StyledTextReadsAuthoredMarkupButShowsPlayersTextLiterally) {
    UiWorld world(R"({"name":"Line","rect":{"size":[800,80]},"components":[
        {"type":"StyledText","text":"Hi <b>you</b> <color=#FF0000>$5</color> &lt;3 <i>x</i>"}]})");
    auto& label = world.Get<StyledText>("Line");
    world.RunFrames(1);
    const DrawCmd& c = world.Ui().LastDrawList().Commands().at(0);
    EXPECT_EQ(label.DisplayText(), "Hi you $5 <3 <i>x</i>");
    ASSERT_EQ(c.runCount, 5u);  // "Hi ", "you", " ", "$5", the rest
    EXPECT_EQ(c.runs[1].text, "you");
    EXPECT_TRUE(c.runs[1].bold);
    EXPECT_EQ(c.runs[3].text, "$5");
    EXPECT_FALSE(c.runs[3].useBase);
    EXPECT_EQ(c.runs[3].color, (Color{1, 0, 0, 1}));

    label.SetLiteralText("<b>Bob</b>");
    EXPECT_EQ(label.DisplayText(), "<b>Bob</b>");
    label.SetText("Channel: " + StyledText::Escape("<b>Bob</b> & co"));
    EXPECT_EQ(label.DisplayText(), "Channel: <b>Bob</b> & co");
}

TEST(DrawList, ASliderFillFollowsItsValueAndADisplayBarIgnoresTaps) {
    UiWorld world(R"({"name":"Energy","rect":{"size":[1000,50]},
        "components":[{"type":"Slider","maxValue":100,"value":25,"fillRect":"Fill"},{"type":"Image"}],
        "children":[{"name":"Fill","rect":{"stretch":true},"components":[{"type":"Image"}]}]})");
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(world.Find("Fill"))->ScreenRect().w, 250);
    world.Tap({960, 960});
    EXPECT_FLOAT_EQ(world.Get<Slider>("Energy").Value(), 25);
    world.Get<Slider>("Energy").interactable = true;
    world.Tap({940, 960});
    EXPECT_FLOAT_EQ(world.Get<Slider>("Energy").Value(), 90);
    world.Get<Slider>("Energy").SetValue(1000);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(world.Find("Fill"))->ScreenRect().w, 1000);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST(DrawList, AMaskedWindowCutsWhatLiesOutsideIt) {
    UiWorld world(R"({"name":"Window","rect":{"size":[400,200]},"components":[{"type":"RectMask"}],
        "children":[{"name":"Piece","rect":{"size":[100,100],"position":[200,0]},
                     "components":[{"type":"Image","color":"#FF0000"}]}]})",
                  1080, 1920);
    world.RunFrames(1);
    const auto& cmds = world.Ui().LastDrawList().Commands();
    ASSERT_EQ(cmds.size(), 3u);
    const Rect window{340, 860, 400, 200};
    EXPECT_EQ(cmds[0].kind, DrawKind::PushClip);
    EXPECT_EQ(cmds[0].rect, window);
    EXPECT_EQ(cmds[1].kind, DrawKind::Rect);  // the piece pokes out to the right: the clip cuts it
    EXPECT_EQ(cmds[2].kind, DrawKind::PopClip);
    // Its part outside the window takes no tap either.
    EXPECT_NE(world.Ui().Raycast({700, 960}), nullptr);
    EXPECT_EQ(world.Ui().Raycast({780, 960}), nullptr);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

// The kinds of the last frame's commands, in order: "push push rect pop pop rect".
std::string Kinds(UiWorld& world) {
    std::string s;
    for (const DrawCmd& c : world.Ui().LastDrawList().Commands()) {
        if (!s.empty()) s += ' ';
        switch (c.kind) {
            case DrawKind::PushClip:
                s += "push";
                break;
            case DrawKind::PopClip:
                s += "pop";
                break;
            case DrawKind::Rect:
                s += "rect";
                break;
            default:
                s += "other";
                break;
        }
    }
    return s;
}

// The walk keeps what it learnt of the tree between frames: every change to the tree, to an
// object's active flag or to a component's enabled flag shows in the next frame's drawing.
TEST(DrawList, EveryChangeToTheTreeShowsInTheNextFrame) {
    UiWorld world(R"(
        {"name":"Window","rect":{"size":[400,200]},"components":[{"type":"RectMask"}],"children":[
            {"name":"List","rect":{"stretch":true},"components":[{"type":"ScrollView"}],"children":[
                {"name":"Row","rect":{"size":[100,100]},"components":[{"type":"Image"}]}]}]},
        {"name":"Tail","rect":{"size":[50,50]},"components":[{"type":"Image"}]},
        {"name":"Later","active":false,"rect":{"size":[60,60]},"components":[{"type":"Image"}]})");
    world.RunFrames(1);
    EXPECT_EQ(Kinds(world), "push push rect pop pop rect");

    world.Find("Later").SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(Kinds(world), "push push rect pop pop rect rect");
    EXPECT_EQ(world.Ui().LastDrawList().Commands().back().rect.w, 60);

    world.Get<Image>("Tail").SetEnabled(false);
    world.Get<ScrollView>("List").SetEnabled(false);
    world.RunFrames(1);
    EXPECT_EQ(Kinds(world), "push rect pop rect");

    GameObject* added = world.Rt().CreateObject("Added", &world.Find("Window"));
    RectTransform::AddTo(*added).sizeDelta = {70, 70};
    added->AddComponent<Image>();
    world.RunFrames(1);
    EXPECT_EQ(Kinds(world), "push rect rect pop rect");
    EXPECT_EQ(world.Ui().LastDrawList().Commands()[2].rect.w, 70);

    world.Rt().DestroyImmediate(&world.Find("List"));
    world.RunFrames(1);
    EXPECT_EQ(Kinds(world), "push rect pop rect");
    EXPECT_EQ(world.Ui().LastDrawList().Commands()[1].rect.w, 70);
}

// Headless, nothing is drawn, but a list that a backend could not draw is reported each frame.
TEST(DrawList, TheHeadlessPlatformReportsAListNoBackendCouldDraw) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    static const TextRun run{"hi", {}};
    struct Case {
        const char* what;
        std::vector<DrawKind> kinds;
        Rect rect;
        bool runs;
        bool reported;
    };
    const Case cases[] = {
        {"a sound list",
         {DrawKind::PushClip, DrawKind::Rect, DrawKind::Text, DrawKind::PopClip},
         {1, 2, 3, 4},
         true,
         false},
        {"a NaN in a rect", {DrawKind::Rect}, {nan, 0, 1, 1}, true, true},
        {"an infinite size", {DrawKind::Icon}, {0, 0, 1, inf}, true, true},
        {"a clip closed before it opens", {DrawKind::PopClip, DrawKind::PushClip}, {}, true, true},
        {"a clip never closed", {DrawKind::PushClip, DrawKind::Rect}, {}, true, true},
        {"a label without text", {DrawKind::Text}, {0, 0, 5, 5}, false, true},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (DrawKind k : c.kinds) {
            DrawCmd& cmd = list.Add(k);
            cmd.rect = c.rect;
            if (k == DrawKind::Text && c.runs) cmd.runs = &run, cmd.runCount = 1;
        }
        HeadlessPlatform platform;
        Log::Capture log;
        platform.Present(&list);
        EXPECT_EQ(!log.Errors().empty(), c.reported) << c.what;
    }
}

}  // namespace
}  // namespace Engine::Testing
