#include <gtest/gtest.h>

#include <ostream>

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Testing {
namespace {

// Two overlapping full-size targets in the middle of the screen, and a few that must never
// take a tap: hidden, not a tap target, or inside a group that lets taps through.
constexpr const char* kStack = R"(
    {"name":"Under","rect":{"size":[400,400]},"components":[{"type":"Image"},
        {"type":"Button","onClick":[{"target":"Probe","op":"Hit"}]}]},
    {"name":"Over","rect":{"size":[200,200]},"components":[{"type":"Image"},
        {"type":"Button","onClick":[{"target":"Probe","op":"Add","arg":5}]}]},
    {"name":"Hidden","active":false,"rect":{"size":[400,400]},"components":[{"type":"Image"}]},
    {"name":"Decor","rect":{"size":[400,400]},"components":[{"type":"Image","raycastTarget":false}]},
    {"name":"Ghost","rect":{"size":[400,400]},
     "components":[{"type":"CanvasGroup","blocksRaycasts":false}],
     "children":[{"name":"GhostImage","rect":{"stretch":true},"components":[{"type":"Image"}]}]},
    {"name":"Hotspot","rect":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"size":[100,100]},
     "components":[{"type":"EmptyGraphic"}]})";

const Vector2 kCentre{540, 960};
const Vector2 kRing{540 + 150, 960};  // on Under, outside Over

std::string HitAt(UiWorld& w, Vector2 p) {
    Graphic* g = w.Ui().Raycast(p);
    return g ? g->gameObject()->Path() : "(none)";
}

TEST(Raycast, TheTopmostTapTargetWinsAndTheRestAreIgnored) {
    UiWorld world(kStack);
    EXPECT_EQ(HitAt(world, kCentre), "/Canvas/Over");
    EXPECT_EQ(HitAt(world, kRing), "/Canvas/Under");
    EXPECT_EQ(HitAt(world, {50, 50}), "/Canvas/Hotspot");  // draws nothing, still takes the tap
    EXPECT_EQ(HitAt(world, {900, 100}), "(none)");

    world.Find("Over").SetActive(false);
    world.Ui().Layout();
    EXPECT_EQ(HitAt(world, kCentre), "/Canvas/Under");
}

TEST(Raycast, TellsWhetherThePointerIsOverTheUi) {
    UiWorld world(kStack);
    world.Press({50, 50});
    EXPECT_TRUE(world.Ui().IsPointerOverUi());
    world.MoveTo({900, 100});
    world.Ui().Layout();
    EXPECT_FALSE(world.Ui().IsPointerOverUi());
}

TEST(Click, ATapCallsTheTopmostButtonsListOnly) {
    UiWorld world(kStack);
    world.Tap(kCentre);
    EXPECT_EQ(UiProbe::Sum, 5);
    EXPECT_EQ(UiProbe::Calls, 0);
    world.Tap(kRing);
    EXPECT_EQ(UiProbe::Calls, 1);
}

TEST(Click, DraggingOffTheButtonBeforeReleaseIsNoClick) {
    UiWorld world(kStack);
    world.Press(kCentre);
    world.MoveTo({900, 100});
    world.Release();
    EXPECT_EQ(UiProbe::Sum, 0);
    // Pressed elsewhere and released on the button: no click either.
    world.Press({900, 100});
    world.MoveTo(kCentre);
    world.Release();
    EXPECT_EQ(UiProbe::Sum, 0);
    // Wandering off and back onto it before the release is still a tap.
    world.Press(kCentre);
    world.MoveTo({900, 100});
    world.MoveTo(kCentre);
    world.Release();
    EXPECT_EQ(UiProbe::Sum, 5);
}

TEST(Click, SceneCallsRunBeforeCodeListenersAndAFailingOneStopsNoOther) {
    UiWorld world(kStack);
    auto& button = world.Get<Button>("Over");
    std::vector<int> seen;
    button.AddListener([&] {
        seen.push_back(UiProbe::Sum);
        throw std::runtime_error("boom");
    });
    const int second = button.AddListener([&] { seen.push_back(-1); });
    Log::Capture log;
    world.Tap(kCentre);
    EXPECT_EQ(seen, (std::vector<int>{5, -1}));
    EXPECT_TRUE(log.Contains("boom"));
    button.RemoveListener(second);
    world.Tap(kCentre);
    EXPECT_EQ(seen.size(), 3u);
}

// A control that cannot be used swallows the tap: nothing below it hears it either.
struct Blocker {
    const char* name;
    const char* overComponents;
};
void PrintTo(const Blocker& c, std::ostream* os) { *os << c.name; }

class BlockedTap : public ::testing::TestWithParam<Blocker> {};

TEST_P(BlockedTap, CallsNothing) {
    const std::string scene = std::string(kStack) +
                              R"(,{"name":"Cover","rect":{"size":[200,200]},"components":[)" +
                              GetParam().overComponents + "]}";
    UiWorld world(scene);
    world.Tap(kCentre);
    EXPECT_EQ(UiProbe::Sum, 0);
    EXPECT_EQ(UiProbe::Calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, BlockedTap,
    ::testing::Values(Blocker{"NotInteractable", R"({"type":"Image"},{"type":"Button","interactable":false,
                                       "onClick":[{"target":"Probe","op":"Hit"}]})"},
                      Blocker{"LockedGroup", R"({"type":"CanvasGroup","interactable":false},{"type":"Image"},
                                  {"type":"Button","onClick":[{"target":"Probe","op":"Hit"}]})"},
                      Blocker{"PlainPanel", R"({"type":"Image"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Click, AGroupThatLetsTapsThroughReachesTheButtonBelow) {
    UiWorld world(std::string(kStack) + R"(,{"name":"Veil","rect":{"size":[200,200]},
        "components":[{"type":"CanvasGroup","blocksRaycasts":false},{"type":"Image"}]})");
    world.Tap(kCentre);
    EXPECT_EQ(UiProbe::Sum, 5);
}

TEST(Click, AFadedButtonWhoseGraphicStopsTakingTapsLetsThemThrough) {
    UiWorld world(kStack);
    world.Get<Button>("Over").TargetGraphic()->raycastTarget = false;
    world.Tap(kCentre);
    EXPECT_EQ(UiProbe::Sum, 0);
    EXPECT_EQ(UiProbe::Calls, 1);
}

// Idle frames reuse the layout drawn last; whatever happened between frames, a tap meets the
// screen as it is now.
TEST(Click, AButtonMovedBetweenIdleFramesTakesTheTapWhereItIsNow) {
    UiWorld world(kStack);
    world.RunFrames(3);
    RectTransform::Of(world.Find("Over"))->anchoredPosition = {300, 700};  // a plain field: no stamp moves
    world.RunFrames(3);
    world.Tap(kCentre);
    EXPECT_EQ(UiProbe::Calls, 1) << "the old place is Under's now";
    world.Tap({540 + 300, 960 + 700});
    EXPECT_EQ(UiProbe::Sum, 5);
}

TEST(Click, AButtonTintsTheGraphicItHasNow) {
    UiWorld world(kStack);
    world.RunFrames(2);
    world.Rt().DestroyImmediate(world.Find("Over").GetComponent<Graphic>());
    world.RunFrames(1);
    auto* fresh = world.Find("Over").AddComponent<Image>();
    world.Press(kCentre);
    EXPECT_EQ(fresh->Tint(), world.Find("Over").GetComponent<Button>()->pressedColor);
    world.Release();
    EXPECT_EQ(fresh->Tint(), world.Find("Over").GetComponent<Button>()->normalColor);
    EXPECT_EQ(UiProbe::Sum, 5);
}

TEST(PointerDown, ATriggerHearsThePressBeforeAnyRelease) {
    UiWorld world(R"(
        {"name":"Area","rect":{"stretch":true},"components":[{"type":"EmptyGraphic"},
            {"type":"EventTrigger","pointerDown":[{"target":"Probe","op":"Hit"}]}],
         "children":[{"name":"Label","rect":{"stretch":true},"components":[{"type":"Text","text":"x"}]}]})");
    world.Press(kCentre);
    EXPECT_EQ(UiProbe::Calls, 1);  // the label was hit; its parent handles the press
    world.Release();
    EXPECT_EQ(UiProbe::Calls, 1);
}

TEST(Drag, MovesAScrollListAndIsNoTapOnTheRowItStarted) {
    UiWorld world(R"(
        {"name":"List","rect":{"stretch":true,"offsetMax":[0,-1420]},"components":[{"type":"ScrollView","content":"Content"}],
         "children":[{"name":"Content","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"size":[0,0]},
            "components":[{"type":"VerticalLayoutGroup","fitHeight":true}],
            "children":[{"name":"Row1","rect":{"size":[0,400]},"components":[{"type":"Image"},
                            {"type":"Button","onClick":[{"target":"Probe","op":"Hit"}]}]},
                        {"name":"Row2","rect":{"size":[0,400]},"components":[{"type":"Image"}]}]}]})");
    world.RunFrames(1);
    // The window is 500 high and the list 800: rows below the window take no taps.
    EXPECT_EQ(HitAt(world, {540, 300}), "/Canvas/List/Content/Row1");
    world.Ui().Layout();
    EXPECT_EQ(HitAt(world, {540, 50}), "/Canvas/List/Content/Row2");
    EXPECT_EQ(HitAt(world, {540, 600}), "(none)");

    world.Press({540, 300});
    world.MoveTo({540, 350});
    world.MoveTo({540, 400});
    world.Release();
    EXPECT_EQ(UiProbe::Calls, 0);
    EXPECT_FLOAT_EQ(world.Get<ScrollView>("List").ScrollOffset(), 100);
    world.Tap({540, 300});
    EXPECT_EQ(UiProbe::Calls, 1);
}

}  // namespace
}  // namespace Engine::Testing
