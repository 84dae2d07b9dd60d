/*
 * Small JSON scenes are loaded into a World, frames are run with simulated time and fingers, and
 * the transforms, active flags, click events and draw counts that result are compared with
 * worked-out values. OnCanvas wraps UI elements in a canvas, and PulseScene and PanelScene build
 * on it. Helper types are registered before a World is constructed, because the scene text names
 * them by string. Time moves only as frames are run, so a check reads the state left by the last
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "lib/ui/ButtonAnimator.h"
#include "lib/ui/EmptyGraphic.h"
#include "lib/ui/PlatformDisabledObject.h"
#include "lib/ui/RotationScript.h"
#include "lib/ui/TouchEventsListener.h"
#include "lib/ui/UiHelperTypes.h"
#include "lib/ui/UiUtils.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

namespace {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::World;
using KestovaLib::Scripts::Utils::TouchEventsListener;
using KestovaLib::Scripts::Utils::UiUtils;
using KestovaLib::Ui::ButtonAnimator;

// A scene whose UI is one 1080 x 1920 canvas holding `children` (a JSON array's items).
std::string OnCanvas(const std::string& children) {
    KestovaLib::Ui::RegisterUiHelperTypes();
    return R"({"objects":[{"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],"children":[)" +
           children + "]}]}";
}

// A tap takes two frames, one with the finger down and one with it lifted, so press and release
// are each seen by a frame. The finger list is empty again afterwards, which lets taps follow one
// another.
void Tap(World& world, Vector2 p) {
    world.Platform().SetFingers({{0, p}});
    world.RunFrames(1);
    world.Platform().SetFingers({});
    world.RunFrames(1);
}

// Runs frames until exactly `seconds` of game time have passed since the start.
void RunTo(World& world, float seconds) {
    // Splits the time into equal steps of at most 0.25 s. For 0.6 s that is ceil(2.4) = 3 frames
    // of 0.2 s. Zero seconds runs no frame at all, so a caller that needs one must run it itself.
    const int frames = static_cast<int>(std::ceil(seconds / 0.25f));
    for (int i = 0; i < frames; ++i) world.RunFrames(1, seconds / static_cast<float>(frames));
}

// ---------------------------------------------------------------------------------------------
// The pulsing button.

constexpr const char* kPulsing = R"({"name":"Pulse","rect":{"size":[200,100]},
    "components":[{"type":"Image"},{"type":"ButtonAnimator","_period":PERIOD,"_scaleMult":MULT}]})";

// The search is case-sensitive, so it finds the placeholders PERIOD and MULT and not the keys
// _period and _scaleMult. The counts 6 and 4 are the lengths of those placeholders.
std::string PulseScene(float period, float mult) {
    std::string s = kPulsing;
    s.replace(s.find("PERIOD"), 6, std::to_string(period));
    s.replace(s.find("MULT"), 4, std::to_string(mult));
    return OnCanvas(s);
}

// The expected scale is 1 + sin(2 pi x pulses) x (mult - 1). With mult 1.2, a quarter pulse gives
// 1.2 and three quarters give 0.8.
struct Pulse {
    float period, mult;
    float pulses;  // how far into the pulse, in its own length of period x 2 pi / 6.28; late
                   // pulses show whether that length is the right one
    float scale;
};

class PulseTest : public ::testing::TestWithParam<Pulse> {};

TEST_P(PulseTest, SwingsTheScaleAroundOne) {
    const Pulse p = GetParam();
    World world(PulseScene(p.period, p.mult));
    // The animator's sine uses 6.28, not 2 pi, so a full swing lasts slightly longer than the
    // period. At 20.5 pulses the difference adds up to about 0.065 rad, or 0.013 in scale at mult
    // 1.2, well outside the tolerance of 1e-3.
    const float length = p.period * 2 * 3.14159265f / 6.28f;
    // A period of 0 has no pulse length to count in, so a plain second is run and the scale must
    // still be 1. Zero pulses needs its own branch too, because RunTo would run no frame and the
    // animator would never update.
    if (length == 0)
        world.RunSeconds(1);
    else if (p.pulses == 0)
        world.RunFrames(1, 0);
    else
        RunTo(world, p.pulses * length);
    const Vector3 s = world.Get<Engine::RectTransform>("Pulse").localScale;
    EXPECT_NEAR(s.x, p.scale, 1e-3f);
    EXPECT_NEAR(s.y, p.scale, 1e-3f);
    EXPECT_NEAR(s.z, p.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pulses, PulseTest,
                         ::testing::Values(Pulse{1.618f, 1.2f, 0, 1}, Pulse{1.618f, 1.2f, 0.25f, 1.2f},
                                           Pulse{1.618f, 1.2f, 0.5f, 1}, Pulse{1.618f, 1.2f, 0.75f, 0.8f},
                                           Pulse{1.618f, 1.2f, 1.25f, 1.2f}, Pulse{1.618f, 1.2f, 20.5f, 1},
                                           Pulse{0.5f, 1.5f, 0.25f, 1.5f}, Pulse{0.5f, 1.5f, 0.75f, 0.5f},
                                           Pulse{0, 1.2f, 1, 1}));

TEST(ButtonAnimator, StoppingRestoresTheSizeAndStartingResumesWithTheClock) {
    World world(PulseScene(1, 1.2f));
    const float length = 2 * 3.14159265f / 6.28f;
    RunTo(world, 0.25f * length);
    auto& rect = world.Get<Engine::RectTransform>("Pulse");
    auto& animator = world.Get<ButtonAnimator>("Pulse");
    ASSERT_NEAR(rect.localScale.x, 1.2f, 1e-3f);

    // Stopping acts inside the call: the scale is exactly 1 before another frame runs, and 30 more
    // frames must leave it there. The component's enabled flag follows the playing state.
    animator.SetIsPlaying(false);
    EXPECT_EQ(rect.localScale, (Vector3{1, 1, 1}));
    world.RunFrames(30);
    EXPECT_EQ(rect.localScale, (Vector3{1, 1, 1}));
    EXPECT_FALSE(animator.Enabled());

    animator.SetIsPlaying(true);
    world.RunFrames(1);
    // The phase comes from the game clock, not from where the pulse stopped. After the restart the
    // scale is therefore the sine of the current time, with period 1 and a swing of 1.2 - 1 = 0.2.
    const float t = Engine::Time::time();
    EXPECT_NEAR(rect.localScale.x, 1 + std::sin(t * 6.28f) * 0.2f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Spinning objects.

bool SameRotation(Quaternion a, Quaternion b) {
    // Compares what the rotations do to the three axes instead of their components, since a
    // quaternion and its negative describe the same rotation.
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        const Vector3 d = a * v - b * v;
        if (std::abs(d.x) > 1e-3f || std::abs(d.y) > 1e-3f || std::abs(d.z) > 1e-3f) return false;
    }
    return true;
}

// The speed is 90 degrees per second. On the scaled clock a time scale of 0.5 gives 45 and 0 gives
// none, while the unscaled clock gives 90 even when the game is paused.
struct Spin {
    bool unscaled;
    float timeScale;
    float degrees;  // turned about z in one second of real time
};

class SpinTest : public ::testing::TestWithParam<Spin> {};

TEST_P(SpinTest, TurnsItsTargetsOnTheChosenClock) {
    const Spin s = GetParam();
    KestovaLib::Ui::RegisterUiHelperTypes();
    // Two targets are listed by name, so the test also shows that one spinner turns both and not
    // just the first.
    World world(std::string(R"({"objects":[{"name":"Wheel"},{"name":"Cog"},
        {"name":"Spinner","components":[{"type":"RotationScript","_speed":[0,0,90],
         "_unscaledDeltaTime":)") +
                (s.unscaled ? "true" : "false") + R"(,"_targets":["Wheel","Cog"]}]}]})");
    Engine::Time::SetTimeScale(s.timeScale);
    world.RunSeconds(1);
    const Quaternion expected = Quaternion::AngleAxis(s.degrees, {0, 0, 1});
    EXPECT_TRUE(SameRotation(world.Find("Wheel").GetTransform().localRotation, expected));
    EXPECT_TRUE(SameRotation(world.Find("Cog").GetTransform().localRotation, expected));
}

INSTANTIATE_TEST_SUITE_P(Clocks, SpinTest,
                         ::testing::Values(Spin{false, 1, 90}, Spin{true, 1, 90}, Spin{false, 0, 0},
                                           Spin{true, 0, 90}, Spin{false, 0.5f, 45}));

// One second at these speeds adds up to the Euler angles (10, 20, 30). Multiplying small turns
// together frame by frame would end elsewhere, because turns about different axes do not commute.
TEST(RotationScript, AddsToEachEulerAngleOnItsOwn) {
    KestovaLib::Ui::RegisterUiHelperTypes();
    World world(R"({"objects":[{"name":"Wheel"},
        {"name":"Spinner","components":[{"type":"RotationScript","_speed":[10,20,30],"_targets":["Wheel"]}]}]})");
    world.RunSeconds(1);
    // Angles of (10, 20, 30) as the editor means them: about z, then x, then y.
    const Quaternion expected = Quaternion::AngleAxis(20, {0, 1, 0}) * Quaternion::AngleAxis(10, {1, 0, 0}) *
                                Quaternion::AngleAxis(30, {0, 0, 1});
    EXPECT_TRUE(SameRotation(world.Find("Wheel").GetTransform().localRotation, expected));
}

// Read back from a rotation, an angle about x stops short of 90°: the script keeps its own sums.
TEST(RotationScript, SpinsRightRoundAboutEveryAxis) {
    KestovaLib::Ui::RegisterUiHelperTypes();
    for (const Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        World world(R"({"objects":[{"name":"Wheel"},
            {"name":"Spinner","components":[{"type":"RotationScript","_speed":[0,0,0],"_targets":["Wheel"]}]}]})");
        // The speed is set on the loaded component before any frame runs, so one scene text serves
        // all three axes.
        world.Get<KestovaLib::Ui::RotationScript>("Spinner")._speed = axis * 90.0f;
        for (float seconds : {1.5f, 1.0f, 1.5f}) {  // 135°, 225°, 360° + 0°
            world.RunSeconds(seconds);
            // The expected angle comes from the clock rather than from the listed seconds, so it
            // matches the time that really passed in the frames.
            const float turned = 90.0f * static_cast<float>(Engine::Time::TimeSinceStart());
            EXPECT_TRUE(SameRotation(world.Find("Wheel").GetTransform().localRotation,
                                     Quaternion::AngleAxis(turned, axis)))
                << "axis " << axis.x << axis.y << axis.z << " at " << turned << "°";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects for one platform only.

struct PlatformCase {
    bool onAndroid, onIOS;
    bool shown;
    bool onWeb = false;  // the desktop window's keys, say: hidden only in the browser build
};

class PlatformDisabledTest : public ::testing::TestWithParam<PlatformCase> {};

// The iOS flag alone leaves the object visible here, and the Android flag hides it whether or not
// the iOS flag is set as well.
TEST_P(PlatformDisabledTest, HidesItsObjectOnlyWhenAndroidIsNamed) {
    const PlatformCase c = GetParam();
    KestovaLib::Ui::RegisterUiHelperTypes();
    World world(std::string(R"({"objects":[{"name":"StoreLink","components":[{"type":"PlatformDisabledObject",
        "DisableOnAndroid":)") +
                (c.onAndroid ? "true" : "false") + R"(,"DisableOnIOS":)" + (c.onIOS ? "true" : "false") +
                R"(,"DisableOnWeb":)" + (c.onWeb ? "true" : "false") +
                R"(}],"children":[{"name":"Label"}]}]})");
    world.RunFrames(1);
    EXPECT_EQ(world.Find("StoreLink").ActiveSelf(), c.shown);
    // The child's own flag is not what changes, so it is checked through the hierarchy: it must
    // vanish and appear with its parent.
    EXPECT_EQ(world.Find("Label").ActiveInHierarchy(), c.shown);
}

// The last case gives the web flag the value it must shrug off in the running build: true outside
// the browser, where it has no effect, and false inside it, where true would hide the object.
INSTANTIATE_TEST_SUITE_P(Flags, PlatformDisabledTest,
                         ::testing::Values(PlatformCase{false, false, true}, PlatformCase{true, false, false},
                                           PlatformCase{false, true, true}, PlatformCase{true, true, false},
                                           PlatformCase{false, false,
                                                        !KestovaLib::Ui::PlatformDisabledObject::IsWebBuild(),
                                                        true}));

// ---------------------------------------------------------------------------------------------
// Taps on plain elements, invisible hit areas and the pointer over the UI.

// A tappable panel in the middle; over its left half an invisible hit area; a decoration that
// takes no taps at the bottom left.
std::string PanelScene() {
    // Panel spans x 340 to 740 around the canvas centre at 540. Shield, centred at 440 and 200
    // wide, covers 340 to 540 and comes later in the list, so it lies on top.
    return OnCanvas(R"(
    {"name":"Panel","rect":{"size":[400,400]},"components":[{"type":"Image"},{"type":"TouchEventsListener"}]},
    {"name":"Shield","rect":{"position":[-100,0],"size":[200,400]},"components":[{"type":"EmptyGraphic"}]},
    {"name":"Decor","rect":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"size":[100,100]},
     "components":[{"type":"Image","raycastTarget":false}]})");
}

// Both points are inside Panel: x 690 is on its free right half, and x 440 is under Shield.
const Vector2 kPanelRight{540 + 150, 960};
const Vector2 kShield{540 - 100, 960};

TEST(TouchEventsListener, RaisesItsEventForEveryTapOnItsElement) {
    World world(PanelScene());
    auto& listener = world.Get<TouchEventsListener>("Panel");
    Tap(world, kPanelRight);  // nobody listens: nothing to do, nothing breaks
    std::vector<std::string> calls;
    listener.OnClick.Subscribe([&] { calls.push_back("a"); });
    // The returned handle is kept so that this one handler can be removed later. The first handler
    // stays subscribed throughout.
    auto b = listener.OnClick.Subscribe([&] { calls.push_back("b"); });
    Tap(world, kPanelRight);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // From here a tap on Panel adds only "a", and the tap at x 900 is beyond Panel's right edge at
    // 740 and adds nothing. The list so grows by one entry, not two.
    listener.OnClick.Unsubscribe(b);
    Tap(world, kPanelRight);
    Tap(world, {900, 100});  // off the element
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(EmptyGraphic, DrawsNothingButKeepsTapsFromWhatLiesBelow) {
    World world(PanelScene());
    // The library's name has to be an alias of the engine's class. A separate class of the same
    // shape would fail to compile here.
    static_assert(std::is_same_v<KestovaLib::Ui::EmptyGraphic, Engine::EmptyGraphic>);
    int clicks = 0;
    world.Get<TouchEventsListener>("Panel").OnClick.Subscribe([&] { ++clicks; });
    Tap(world, kShield);
    EXPECT_EQ(clicks, 0);

    // Drawn with and without the hit area, the frame is the same.
    world.RunFrames(1);
    // The count describes the last frame drawn, so a frame is run after each change before it is
    // read.
    const std::size_t with = world.Platform().LastCommandCount();
    world.Find("Shield").SetActive(false);
    world.RunFrames(1);
    EXPECT_EQ(world.Platform().LastCommandCount(), with);
    // The same point now reaches Panel, which shows that Shield was what held back the first tap.
    Tap(world, kShield);
    EXPECT_EQ(clicks, 1);
}

struct Pointer {
    Vector2 at;
    bool overUi;
};

class PointerOverUiTest : public ::testing::TestWithParam<Pointer> {};

// The invisible Shield counts as UI because it takes taps. Decor is drawn but has raycastTarget
// off, so the point (50, 50) on it does not count, just like the empty spot at (900, 100).
TEST_P(PointerOverUiTest, CountsEveryElementThatTakesTaps) {
    World world(PanelScene());
    // The finger stays down while the question is asked, unlike in Tap, which would have lifted it
    // already.
    world.Platform().SetFingers({{0, GetParam().at}});
    world.RunFrames(1);
    EXPECT_EQ(UiUtils::IsPointerOverUi(), GetParam().overUi);
}

INSTANTIATE_TEST_SUITE_P(Places, PointerOverUiTest,
                         ::testing::Values(Pointer{kPanelRight, true}, Pointer{kShield, true},
                                           Pointer{{50, 50}, false}, Pointer{{900, 100}, false}));

}  // namespace

namespace {

// Puts a pulsing button, a spinner that turns its own object and a click listener in one scene, so
// their updates are measured together.
TEST(UiHelpers, SteadyFramesAllocateNothing) {
    World world(OnCanvas(R"(
        {"name":"Pulse","rect":{"size":[200,100]},"components":[{"type":"Image"},{"type":"ButtonAnimator"}]},
        {"name":"Wheel","rect":{"size":[100,100]},"components":[{"type":"Image"},
            {"type":"RotationScript","_speed":[0,0,90],"_targets":["Wheel"]},{"type":"TouchEventsListener"}]})"));
    world.Get<TouchEventsListener>("Wheel").OnClick.Subscribe([] {});
    // The first frames may still allocate, for instance while buffers grow to their working size.
    // Counting starts only after them.
    world.RunFrames(120);
    const std::size_t before = Engine::Testing::AllocationCount();
    for (int i = 0; i < 600; ++i) {
        world.RunFrames(1);
        (void)UiUtils::IsPointerOverUi();
    }
    // The total over 600 frames must be exactly zero, so even a single allocation in one of them
    // fails the test. The pointer query is called each frame just to be included in the count.
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

}  // namespace
