#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Testing {
namespace {

constexpr const char* kLayoutScene = R"(
    {"name":"Fixed","rect":{"size":[200,100],"position":[100,-50]},
     "children":[{"name":"Fill","rect":{"stretch":true}}]},
    {"name":"TopBar","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"size":[0,150]}},
    {"name":"Inset","rect":{"stretch":true,"offsetMin":[20,30],"offsetMax":[-40,-50]}},
    {"name":"Corner","rect":{"anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],"size":[120,80],"position":[-10,10]}})";

struct LayoutCase {
    int width, height;
    const char* object;
    Rect expected;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.object << " at " << c.width << "x" << c.height;
}

class LayoutAtScreenSize : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutAtScreenSize, PlacesAnchoredAndStretchedRects) {
    const LayoutCase& c = GetParam();
    UiWorld world(kLayoutScene, c.width, c.height);
    const Rect r = RectTransform::Of(world.Find(c.object))->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.object;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.object;
    EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.object;
    EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.object;
}

// The reference screen, the same phone at half the pixels, and a landscape screen (whose
// reference is turned on its side, so its scale is 1 again).
INSTANTIATE_TEST_SUITE_P(Screens, LayoutAtScreenSize,
                         ::testing::Values(LayoutCase{1080, 1920, "Fixed", {540, 860, 200, 100}},
                                           LayoutCase{1080, 1920, "Fill", {540, 860, 200, 100}},
                                           LayoutCase{1080, 1920, "TopBar", {0, 1770, 1080, 150}},
                                           LayoutCase{1080, 1920, "Inset", {20, 30, 1020, 1840}},
                                           LayoutCase{1080, 1920, "Corner", {950, 10, 120, 80}},
                                           LayoutCase{540, 960, "Fixed", {270, 430, 100, 50}},
                                           LayoutCase{540, 960, "Fill", {270, 430, 100, 50}},
                                           LayoutCase{540, 960, "TopBar", {0, 885, 540, 75}},
                                           LayoutCase{540, 960, "Inset", {10, 15, 510, 920}},
                                           LayoutCase{540, 960, "Corner", {475, 5, 60, 40}},
                                           LayoutCase{1920, 1080, "Fixed", {960, 440, 200, 100}},
                                           LayoutCase{1920, 1080, "TopBar", {0, 930, 1920, 150}},
                                           LayoutCase{1920, 1080, "Inset", {20, 30, 1860, 1000}}));

TEST(Layout, FollowsTheScreenWhenItChanges) {
    UiWorld world(kLayoutScene);
    world.Resize(540, 960);
    world.RunFrames(1);
    EXPECT_EQ(RectTransform::Of(world.Find("TopBar"))->ScreenRect(), (Rect{0, 885, 540, 75}));
}

TEST(Layout, VerticalGroupStacksChildrenAndScrollKeepsWithinTheList) {
    UiWorld world(R"(
        {"name":"List","rect":{"anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"size":[0,300]},
         "components":[{"type":"ScrollView","content":"Content"}],
         "children":[{"name":"Content","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"size":[0,0]},
            "components":[{"type":"VerticalLayoutGroup","spacing":10,"padding":[20,20,5,5],"fitHeight":true}],
            "children":[{"name":"A","rect":{"size":[0,100]}},
                        {"name":"Off","active":false,"rect":{"size":[0,100]}},
                        {"name":"B","rect":{"size":[0,200]}}]}]})");
    world.RunFrames(1);
    auto rect = [&](const char* n) { return RectTransform::Of(world.Find(n))->ScreenRect(); };
    // 5 + 100 + 10 + 200 + 5: the inactive row takes no room.
    EXPECT_FLOAT_EQ(rect("Content").h, 320);
    EXPECT_EQ(rect("A"), (Rect{20, 300 - 5 - 100, 1040, 100}));
    EXPECT_EQ(rect("B"), (Rect{20, 300 - 115 - 200, 1040, 200}));

    auto& scroll = world.Get<ScrollView>("List");
    scroll.SetScrollOffset(500);
    EXPECT_FLOAT_EQ(scroll.ScrollOffset(), 20);  // the list overhangs its window by 20
    scroll.SetScrollOffset(-5);
    EXPECT_FLOAT_EQ(scroll.ScrollOffset(), 0);
}

}  // namespace
}  // namespace Engine::Testing
