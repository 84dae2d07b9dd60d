/*
 * Each test builds a World from one JSON scene, switches the "Sideways" object that carries a
 * RectLayout on or off, and checks the rects of Panel and Label. Scene() splices the layout
 * entries in as text, so the good entries in kRects and the broken ones in Bad run against the
 * same objects. Good entries act when Sideways becomes active, while bad ones must already throw
 * from the World constructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "lib/ui/UiHelperTypes.h"
#include "tests/support/World.h"

namespace {

using Engine::DataError;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Testing::World;

// A canvas with a panel and a label, and one sideways layout for them (hidden at the start).
std::string Scene(const std::string& rects) {
    // The scene names its components by string, so the helper types have to be registered before a
    // World parses it. Tests get this by building their text here.
    KestovaLib::Ui::RegisterUiHelperTypes();
    return R"({"objects":[
      {"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],"children":[
        {"name":"Panel","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"size":[-80,400],"position":[0,-40]},
         "children":[{"name":"Label","rect":{"stretch":true,"offsetMin":[20,10],"offsetMax":[-20,-10]}}]},
        {"name":"Plain","components":[]}]},
      {"name":"Sideways","active":false,"components":[{"type":"RectLayout","_rects":[)" +
           rects + "]}]}]}";
}

// These are the items of a JSON array without its brackets, which Scene supplies. They cover a
// target given by bare name, one given by full path, and Panel named twice.
const char* kRects =
    R"({"target":"Panel","rect":{"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5],"size":[600,300]},"scale":0.5},
       {"target":"/Canvas/Panel/Label","rect":{"stretch":true,"offsetMin":[40,40],"offsetMax":[-40,-40]}},
       {"target":"Panel","rect":{"stretch":true}})";

struct Shape {
    Vector2 anchorMin, anchorMax, pivot, position, size, scale;
};
// Copies the values, so a snapshot keeps the old numbers after the live rect changes. The pointer
// is dereferenced unchecked, so the named object must have a rect.
Shape Of(World& w, const char* name) {
    const RectTransform& r = *RectTransform::Of(w.Find(name));
    return {r.anchorMin,        r.anchorMax, r.pivot,
            r.anchoredPosition, r.sizeDelta, {r.localScale.x, r.localScale.y}};
}
void ExpectSame(const Shape& a, const Shape& b) {
    EXPECT_EQ(a.anchorMin, b.anchorMin);
    EXPECT_EQ(a.anchorMax, b.anchorMax);
    EXPECT_EQ(a.pivot, b.pivot);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.scale, b.scale);
}

TEST(RectLayout, ShownItMovesItsTargetsAndHiddenItPutsBackWhatTheyHad) {
    World w(Scene(kRects));
    const Shape panel = Of(w, "Panel"), label = Of(w, "Label");
    for (int turn = 0; turn < 2; ++turn) {  // no drift over turns
        w.Find("Sideways").SetActive(true);
        // The later entry for the same target wins; each reads like an object's own "rect".
        const Shape p = Of(w, "Panel");
        // Only the last Panel entry may show through: a plain stretch gives anchors (0,0) to (1,1)
        // and size (0,0), and the scale is back at 1 rather than the first entry's 0.5.
        EXPECT_EQ(p.anchorMin, Vector2(0, 0));
        EXPECT_EQ(p.anchorMax, Vector2(1, 1));
        EXPECT_EQ(p.size, Vector2(0, 0));
        EXPECT_EQ(p.scale, Vector2(1, 1));
        // On stretched anchors the size is offsetMax minus offsetMin, here -40 - 40 = -80 on each
        // axis.
        EXPECT_EQ(Of(w, "Label").size, Vector2(-80, -80));
        w.RunFrames(1);
        // Panel now fills the 1080 wide canvas, so Label is 1000 wide. With the starting rects it
        // would be 1080 - 80 - 40 = 960.
        EXPECT_EQ(RectTransform::Of(w.Find("Label"))->ScreenRect().w, 1080 - 80);

        w.Find("Sideways").SetActive(false);
        ExpectSame(Of(w, "Panel"), panel);
        ExpectSame(Of(w, "Label"), label);
    }
}

TEST(RectLayout, ALayoutHiddenAfterItsTargetsAreGoneTouchesNothing) {
    World w(Scene(kRects));
    w.Find("Sideways").SetActive(true);
    w.Rt().DestroyImmediate(&w.Find("Canvas"));  // a scene that tears its canvas down first
    w.Find("Sideways").SetActive(false);         // under the sanitizers: no write to freed rects
    w.RunFrames(1);
}

struct Bad {
    const char* name;
    const char* rect;
    const char* error;
};
// GoogleTest finds this overload by its name and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }
class RectLayoutData : public ::testing::TestWithParam<Bad> {};

TEST_P(RectLayoutData, BadEntriesStopTheLoadNamingTheField) {
    try {
        World w(Scene(GetParam().rect));
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutData,
    ::testing::Values(
        Bad{"NoRectOnTheTarget", R"({"target":"Plain","rect":{}})", "has no rect to lay out"},
        Bad{"UnknownTarget", R"({"target":"Nobody","rect":{}})", "Nobody"},
        Bad{"UnknownRectKey", R"({"target":"Panel","rect":{"width":3}})", "rect.width: unknown rect key"},
        Bad{"NoRect", R"({"target":"Panel"})", "needs a rect object"},
        Bad{"ZeroScale", R"({"target":"Panel","rect":{},"scale":0})", "scale: a scale must be above 0"},
        Bad{"StrayField", R"({"target":"Panel","rect":{},"size":[1,2]})", "size: unknown field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
