/*
 * Checks how the game tells upright from sideways, how long a turn must last before it counts, and
 * what locking the orientation does to the screen, the layouts and the lock button. Tests set the
 * simulated phone's orientation and size, run frames, and read the result from the static manager.
 * Two readings matter throughout: IsInputVertical follows the device from frame to frame, while
 * IsVertical waits out a delay, and its first read is what starts the tracking. The manager's
 * state is static and outlives a World, so it is reset around each test. The layout switch and the
 * lock button are tested last, as scene components on top of the same manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "lib/ui/UiHelperTypes.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

namespace {

using Engine::DeviceOrientation;
using Engine::Screen;
using Engine::ScreenOrientation;
using Engine::Testing::World;
using KestovaLib::Ui::DeviceOrientationManager;

// 0.618 s of 60 Hz frames is 37.08 frames: a change arms the delay in its first frame and lands
// in the 38th frame after that one.
constexpr int kFramesToFollow = 39;

// A fresh run of the game on a phone of the given size, held as given.
class OrientationTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceOrientationManager::ResetStatics(); }
    void TearDown() override {
        _world.reset();
        DeviceOrientationManager::ResetStatics();
    }

    // Does not reset the manager's statics, so a test that starts the game twice has to do that
    // between the two calls.
    World& Start(DeviceOrientation held, int width = 1080, int height = 1920,
                 const std::string& scene = R"({"objects":[]})") {
        // Must come before the scene is loaded, since the scenes below name component types that
        // this registers.
        KestovaLib::Ui::RegisterUiHelperTypes();
        _world.reset();  // one running game at a time
        _world = std::make_unique<World>();
        Hold(held);
        _world->Platform().SetScreenSize(width, height);
        _world->RunFrames(1);  // the phone reports its state
        // Loaded only after the phone has reported, so components in the scene find the right
        // orientation from their first moment.
        _world->Rt().LoadSceneFromText(scene, "test-scene.json");
        return *_world;
    }
    // Takes effect with the next frame that is run, not at once.
    void Hold(DeviceOrientation o) { _world->Platform().SetDeviceOrientation(o); }

    std::unique_ptr<World> _world;
};

struct Reading {
    DeviceOrientation held;
    int width, height;
    // The answer expected from both readings, the delayed one included.
    bool vertical;
};

class FirstReadingTest : public OrientationTest, public ::testing::WithParamInterface<Reading> {};

// The first read has nothing to wait for: it gives the current orientation at once instead of
// passing through the delay.
TEST_P(FirstReadingTest, CountsAtOnceAndFollowsTheScreenShapeWhileLyingFlat) {
    const Reading r = GetParam();
    World& world = Start(r.held, r.width, r.height);
    EXPECT_EQ(DeviceOrientationManager::IsVertical(), r.vertical);
    // IsInputVertical is updated by frames, so it needs one after the read above has started the
    // tracking.
    world.RunFrames(1);
    EXPECT_EQ(DeviceOrientationManager::IsInputVertical(), r.vertical);
    EXPECT_EQ(DeviceOrientationManager::IsVertical(), r.vertical);
}

// A phone held upright or sideways decides by itself, whatever the size: Portrait on 1920 x 1080
// is still vertical. Lying flat or unknown, the screen decides, and it is vertical only when
// higher than wide: 1000 x 1000 is not, 1080 x 1921 is.
INSTANTIATE_TEST_SUITE_P(Orientations, FirstReadingTest,
                         ::testing::Values(Reading{DeviceOrientation::Portrait, 1920, 1080, true},
                                           Reading{DeviceOrientation::PortraitUpsideDown, 1080, 1920, true},
                                           Reading{DeviceOrientation::LandscapeLeft, 1080, 1920, false},
                                           Reading{DeviceOrientation::LandscapeRight, 1920, 1080, false},
                                           Reading{DeviceOrientation::FaceUp, 1080, 1920, true},
                                           Reading{DeviceOrientation::FaceUp, 1000, 1000, false},
                                           Reading{DeviceOrientation::FaceDown, 1920, 1080, false},
                                           Reading{DeviceOrientation::Unknown, 1080, 1921, true}));

// Using the lock alone starts nothing: after three frames there is neither a relay object nor an
// input reading, although the phone is upright. Reading IsVertical creates the relay.
TEST_F(OrientationTest, StartsOnlyOnTheFirstReadOfTheDelayedFlag) {
    World& world = Start(DeviceOrientation::Portrait);
    DeviceOrientationManager::SetLockOrientation(false);
    (void)DeviceOrientationManager::LockOrientation();
    world.RunFrames(3);
    EXPECT_FALSE(DeviceOrientationManager::IsInputVertical());
    std::string error;
    EXPECT_EQ(world.Rt().FindTarget("_DeviceOrientationManager", error), nullptr);

    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    (void)DeviceOrientationManager::IsVertical();  // a second read starts nothing more
    Engine::GameObject* relay = world.Rt().FindTarget("_DeviceOrientationManager", error);
    ASSERT_NE(relay, nullptr) << error;
    EXPECT_TRUE(relay->IsPersistent());
    // The relay must survive a scene change, or the flag would stop following the device in the
    // next scene.
    world.Rt().LoadSceneFromText(R"({"objects":[]})", "next.json");
    world.RunFrames(1);
    EXPECT_TRUE(DeviceOrientationManager::IsInputVertical());
}

// After 38 frames the wait has run for 37, or 0.617 s, just short of 0.618 s: the input reading
// has turned but the flag has not. One more frame crosses the limit.
TEST_F(OrientationTest, FollowsATurnOnlyOnceItHasLasted) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(kFramesToFollow - 1);
    EXPECT_FALSE(DeviceOrientationManager::IsInputVertical());
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    world.RunFrames(1);
    EXPECT_FALSE(DeviceOrientationManager::IsVertical());
}

TEST_F(OrientationTest, ABriefTiltNeverReachesTheFlagAndATurnBackRestartsTheWait) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    Hold(DeviceOrientation::LandscapeRight);
    // Thirty frames stay below the 39 needed, and the flag is checked after each one so that even
    // a flicker would be noticed.
    for (int i = 0; i < 30; ++i) {  // half a second sideways
        world.RunFrames(1);
        ASSERT_TRUE(DeviceOrientationManager::IsVertical()) << "frame " << i;
    }
    Hold(DeviceOrientation::Portrait);
    // A single upright frame is enough to drop the wait. If the 30 sideways frames still counted,
    // the flag would change early in the 38 frames below.
    world.RunFrames(1);
    Hold(DeviceOrientation::LandscapeRight);
    world.RunFrames(kFramesToFollow - 1);
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    world.RunFrames(1);
    EXPECT_FALSE(DeviceOrientationManager::IsVertical());
}

TEST_F(OrientationTest, TheWaitRunsOnGameTime) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    // With game time stopped, 120 frames, which are well over the usual wait, bring the change no
    // closer.
    Engine::Time::SetTimeScale(0);
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(120);
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    Engine::Time::SetTimeScale(0.5f);
    // At half speed each frame adds 1/120 s. These 74 frames add up to about 0.617 s, just under
    // the delay; the four after them bring it to 0.65 s.
    world.RunFrames(2 * kFramesToFollow - 4);
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    world.RunFrames(4);
    EXPECT_FALSE(DeviceOrientationManager::IsVertical());
}

struct Lock {
    DeviceOrientation held;
    // One value for each axis: both directions of an axis are expected to be allowed or forbidden
    // together.
    bool portraits, landscapes;  // the auto-rotations left allowed
};

class LockTest : public OrientationTest, public ::testing::WithParamInterface<Lock> {};

// The lock freezes IsVertical but not IsInputVertical. The screen is held by limiting which
// automatic rotations are allowed, not by setting an orientation.
TEST_P(LockTest, KeepsTheScreenOnItsAxisAndTheFlagWhereItWas) {
    const Lock l = GetParam();
    World& world = Start(l.held, 1080, 1920);
    // This read also starts the tracking; without it the input reading checked at the end would
    // not follow the turn.
    const bool vertical = DeviceOrientationManager::IsVertical();
    world.RunFrames(1);
    DeviceOrientationManager::SetLockOrientation(true);
    EXPECT_TRUE(DeviceOrientationManager::LockOrientation());
    EXPECT_EQ(Screen::AutorotateToPortrait, l.portraits);
    EXPECT_EQ(Screen::AutorotateToPortraitUpsideDown, l.portraits);
    EXPECT_EQ(Screen::AutorotateToLandscapeLeft, l.landscapes);
    EXPECT_EQ(Screen::AutorotateToLandscapeRight, l.landscapes);

    // Turned to the other axis for a good while: the layouts stay, the reading follows.
    Hold(vertical ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
    // More than three times the 0.618 s wait, so an unlocked flag would have changed by now.
    world.RunSeconds(2);
    EXPECT_EQ(DeviceOrientationManager::IsVertical(), vertical);
    EXPECT_EQ(DeviceOrientationManager::IsInputVertical(), !vertical);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);  // the manager never turned it
}

// FaceUp belongs to no axis by itself; on the 1080 x 1920 screen it counts as upright, so the
// portrait rotations stay allowed.
INSTANTIATE_TEST_SUITE_P(Orientations, LockTest,
                         ::testing::Values(Lock{DeviceOrientation::Portrait, true, false},
                                           Lock{DeviceOrientation::PortraitUpsideDown, true, false},
                                           Lock{DeviceOrientation::LandscapeLeft, false, true},
                                           Lock{DeviceOrientation::FaceUp, true, false}));

// Locking stops new changes from starting but does not cancel a wait already running.
TEST_F(OrientationTest, AChangePendingWhenLockedStillLands) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(1);  // arms the wait
    DeviceOrientationManager::SetLockOrientation(true);
    // Together with the frame that armed the wait this makes the full 39.
    world.RunFrames(kFramesToFollow - 1);
    EXPECT_FALSE(DeviceOrientationManager::IsVertical());
    // Upright again while locked: the flag no longer moves.
    Hold(DeviceOrientation::Portrait);
    world.RunSeconds(2);
    EXPECT_FALSE(DeviceOrientationManager::IsVertical());
}

struct Unlock {
    DeviceOrientation held;
    // The screen orientation expected right after unlocking, before another frame runs.
    ScreenOrientation screen;
};

class UnlockTest : public OrientationTest, public ::testing::WithParamInterface<Unlock> {};

// Unlocking does not use the delay: the screen takes the device's orientation inside the
// SetLockOrientation call.
TEST_P(UnlockTest, AllowsEveryRotationAndTurnsTheScreenToTheDeviceAtOnce) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    DeviceOrientationManager::SetLockOrientation(true);
    Hold(GetParam().held);
    // Lets the input see the new orientation while the lock is still on, so unlocking has a
    // current value to apply.
    world.RunFrames(1);
    DeviceOrientationManager::SetLockOrientation(false);
    EXPECT_FALSE(DeviceOrientationManager::LockOrientation());
    EXPECT_TRUE(Screen::AutorotateToPortrait && Screen::AutorotateToPortraitUpsideDown &&
                Screen::AutorotateToLandscapeLeft && Screen::AutorotateToLandscapeRight);
    EXPECT_EQ(Screen::Orientation(), GetParam().screen);
}

// The four held positions map to the screen orientation of the same name. FaceUp and Unknown name
// no direction, so the screen stays on AutoRotation.
INSTANTIATE_TEST_SUITE_P(
    Orientations, UnlockTest,
    ::testing::Values(Unlock{DeviceOrientation::Portrait, ScreenOrientation::Portrait},
                      Unlock{DeviceOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
                      Unlock{DeviceOrientation::LandscapeLeft, ScreenOrientation::LandscapeLeft},
                      Unlock{DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
                      Unlock{DeviceOrientation::FaceUp, ScreenOrientation::AutoRotation},
                      Unlock{DeviceOrientation::Unknown, ScreenOrientation::AutoRotation}));

TEST_F(OrientationTest, OnceUnlockedTheScreenFollowsTheDeviceUntilLockedAgain) {
    World& world = Start(DeviceOrientation::Portrait);
    ASSERT_TRUE(DeviceOrientationManager::IsVertical());
    // No lock was set before, yet this call still counts as unlocking and makes the screen follow
    // the device from here on.
    DeviceOrientationManager::SetLockOrientation(false);
    Hold(DeviceOrientation::LandscapeRight);
    world.RunFrames(1);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    Hold(DeviceOrientation::FaceDown);  // lying flat keeps the last one
    world.RunFrames(1);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    DeviceOrientationManager::SetLockOrientation(true);
    // The opposite landscape, so even a turn within the locked axis must leave the screen as it
    // is.
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(1);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
}

// ---------------------------------------------------------------------------------------------
// The layout switch.

constexpr const char* kLayouts = R"({"objects":[
    {"name":"Tall"}, {"name":"Wide1"}, {"name":"Wide2"},
    {"name":"Switch","components":[{"type":"OrientationLayoutSwitch",
        "_verticalLayouts":["Tall"],"_horizontalLayouts":["Wide1","Wide2"]}]}]})";

class LayoutSwitchTest : public OrientationTest {
protected:
    // Checks both sides, so layouts of the two kinds shown together, or none shown, would fail as
    // well.
    void ExpectUpright(bool upright) {
        EXPECT_EQ(_world->Find("Tall").ActiveSelf(), upright);
        EXPECT_EQ(_world->Find("Wide1").ActiveSelf(), !upright);
        EXPECT_EQ(_world->Find("Wide2").ActiveSelf(), !upright);
    }
};

TEST_F(LayoutSwitchTest, ShowsTheLayoutsOfTheWayTheGameStarts) {
    for (auto [held, upright] :
         {std::pair{DeviceOrientation::Portrait, true}, std::pair{DeviceOrientation::LandscapeLeft, false}}) {
        SCOPED_TRACE(upright ? "upright" : "sideways");
        // Start keeps the statics. Without this the second round would inherit the flag and the
        // tracking of the first.
        DeviceOrientationManager::ResetStatics();
        // No frame runs between loading and the check, so the right layouts must already be chosen
        // when the scene has loaded.
        Start(held, 1080, 1920, kLayouts);
        ExpectUpright(upright);
    }
}

TEST_F(LayoutSwitchTest, SwitchesOnlyOnceATurnHasLasted) {
    World& world = Start(DeviceOrientation::Portrait, 1080, 1920, kLayouts);
    ExpectUpright(true);
    Hold(DeviceOrientation::LandscapeLeft);  // turned back and forth quickly
    // Half a second is below the 0.618 s wait. The second spent upright afterwards gives a wait
    // that was not dropped ample time to show itself.
    world.RunSeconds(0.5f);
    Hold(DeviceOrientation::Portrait);
    world.RunSeconds(1);
    ExpectUpright(true);

    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(kFramesToFollow - 1);
    ExpectUpright(true);
    world.RunFrames(1);
    ExpectUpright(false);
    Hold(DeviceOrientation::PortraitUpsideDown);
    // From landscape back to upright takes the same full wait; upside down counts as upright.
    world.RunFrames(kFramesToFollow);
    ExpectUpright(true);
}

// ---------------------------------------------------------------------------------------------
// The lock button.

// A lock button in the middle of a 1080 x 1920 screen, and (when `withSwitch`) a layout switch
// that starts orientation tracking.
std::string LockScene(float show, float disappear, bool withSwitch) {
    // The scene is put together as text because the durations vary. std::to_string writes 7 as
    // "7.000000", which is valid JSON.
    std::string s = R"({"objects":[)";
    // The switch has no layouts to show; it is there because it reads the delayed flag and so
    // starts the tracking.
    if (withSwitch) s += R"({"name":"Switch","components":[{"type":"OrientationLayoutSwitch"}]},)";
    // The 200 x 200 button lies in the middle of a stretched canvas and so covers 440 to 640
    // across and 860 to 1060 down, around the point that Tap touches. The component that runs it
    // sits on a separate object, so a test can destroy one and keep the other.
    s +=
        R"({"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],"children":[
        {"name":"Group","rect":{"stretch":true},"components":[{"type":"CanvasGroup"}],"children":[
            {"name":"Lock","rect":{"size":[200,200]},"components":[{"type":"Image"},{"type":"Button"}],
             "children":[{"name":"Locked"},{"name":"Unlocked"}]}]}]},
        {"name":"LockButton","components":[{"type":"DeviceOrientationLockButton",
            "_showDuration":)" +
        std::to_string(show) + R"(,"_disappearDuration":)" + std::to_string(disappear) +
        R"(,"_button":"Lock","_lockedState":"Locked","_unLockedState":"Unlocked","_canvasGroup":"Group"}]}]})";
    return s;
}

class LockButtonTest : public OrientationTest {
protected:
    // The defaults give a button that is fully visible for 6 s and gone at 7 s; the waiting times
    // in the tests below are chosen around these two moments.
    World& StartButton(float show = 7, float disappear = 1, bool withSwitch = true) {
        return Start(DeviceOrientation::Portrait, 1080, 1920, LockScene(show, disappear, withSwitch));
    }
    float Opacity() { return _world->Get<Engine::CanvasGroup>("Group").alpha; }
    // When this is false, taps pass through the faded button to whatever lies beneath it.
    bool TakesTaps() { return _world->Get<Engine::Image>("Lock").raycastTarget; }
    // One finger goes down in the middle of the screen for one frame and is lifted in the next, so
    // each tap also advances the game by two frames.
    void Tap() {
        _world->Platform().SetFingers({{0, {540, 960}}});
        _world->RunFrames(1);
        _world->Platform().SetFingers({});
        _world->RunFrames(1);
    }
    // The two pictures exclude each other, so both are checked.
    void ExpectLockedLook(bool locked) {
        EXPECT_EQ(_world->Find("Locked").ActiveSelf(), locked);
        EXPECT_EQ(_world->Find("Unlocked").ActiveSelf(), !locked);
    }
};

struct Fade {
    // The fade is part of the shown time, not added to it: with 7 and 1 it runs from second 6 to
    // second 7.
    float show, disappear, at;  // seconds after the scene starts
    float opacity;
    bool takesTaps;
};

class LockButtonFadeTest : public LockButtonTest, public ::testing::WithParamInterface<Fade> {};

TEST_P(LockButtonFadeTest, StaysUpThenFadesAndLetsTapsThrough) {
    const Fade f = GetParam();
    World& world = StartButton(f.show, f.disappear);
    world.RunSeconds(f.at);
    // One frame of a one-second fade changes the opacity by about 0.017, so the tolerance allows
    // for being a single frame off.
    EXPECT_NEAR(Opacity(), f.opacity, 0.02f);
    EXPECT_EQ(TakesTaps(), f.takesTaps);
}

// While fading, the opacity is the time left divided by the fade's length: 7, 1 at 6.5 gives 0.5,
// and 4, 4 at 1 gives 3/4. A fade as long as the shown time starts at once. A length of 0 means no
// fade: still full at 1 s, gone just after 2 s. Taps are accepted until the opacity reaches 0.
INSTANTIATE_TEST_SUITE_P(Durations, LockButtonFadeTest,
                         ::testing::Values(Fade{7, 1, 0.1f, 1, true}, Fade{7, 1, 5.9f, 1, true},
                                           Fade{7, 1, 6.5f, 0.5f, true}, Fade{7, 1, 7.2f, 0, false},
                                           Fade{4, 4, 1, 0.75f, true}, Fade{4, 4, 3, 0.25f, true},
                                           Fade{4, 4, 4.1f, 0, false}, Fade{2, 0, 1, 1, true},
                                           Fade{2, 0, 2.1f, 0, false}));

TEST_F(LockButtonTest, ATurnOfTheDeviceBringsItBackBeforeTheLayoutsChange) {
    World& world = StartButton();
    // Past the 7 s shown time, so the button is gone before the phone turns.
    world.RunSeconds(8);
    ASSERT_EQ(Opacity(), 0);
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunFrames(1);
    // The button reacts to the immediate reading, which is why it is back after one frame while
    // IsVertical still has most of its wait ahead.
    EXPECT_EQ(Opacity(), 1);
    EXPECT_TRUE(TakesTaps());
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
    Hold(DeviceOrientation::Portrait);  // back within the wait
    world.RunSeconds(5.5f);
    EXPECT_EQ(Opacity(), 1);  // the turn back restarted the shown time
    EXPECT_TRUE(DeviceOrientationManager::IsVertical());
}

TEST_F(LockButtonTest, ATapWhileShownTogglesTheLockAndKeepsItUp) {
    World& world = StartButton();
    ExpectLockedLook(false);
    // In the middle of the fade: a half-transparent button must still take the tap.
    world.RunSeconds(6.5f);
    Tap();
    EXPECT_TRUE(DeviceOrientationManager::LockOrientation());
    ExpectLockedLook(true);
    EXPECT_EQ(Opacity(), 1);
    // Twelve seconds after the start but only 5.5 after the tap, which is less than the 6 s before
    // fading. The button is still fully visible only because the tap restarted the time.
    world.RunSeconds(5.5f);
    EXPECT_EQ(Opacity(), 1);
    Tap();
    EXPECT_FALSE(DeviceOrientationManager::LockOrientation());
    ExpectLockedLook(false);
    // Faded out, the button ignores taps.
    world.RunSeconds(8);
    Tap();
    EXPECT_FALSE(DeviceOrientationManager::LockOrientation());
}

TEST_F(LockButtonTest, ItsLookFollowsALockSetElsewhereWithinAFrame) {
    World& world = StartButton();
    // Faded out first, so a change of lock that wrongly brought the button back would show in the
    // opacity.
    world.RunSeconds(8);
    DeviceOrientationManager::SetLockOrientation(true);
    world.RunFrames(1);
    ExpectLockedLook(true);
    EXPECT_EQ(Opacity(), 0);  // only a turn or a tap shows the button
    DeviceOrientationManager::SetLockOrientation(false);
    world.RunFrames(1);
    ExpectLockedLook(false);
}

TEST_F(LockButtonTest, WithoutTrackingATurnDoesNotBringItBackButATapStillWorks) {
    // Without the switch nothing reads IsVertical, so no relay watches the device; the button
    // itself does not start the tracking.
    World& world = StartButton(7, 1, /*withSwitch=*/false);
    world.RunSeconds(1);
    Tap();
    EXPECT_TRUE(DeviceOrientationManager::LockOrientation());
    ExpectLockedLook(true);
    // Lets the time restarted by the tap run out, so the button is hidden before the phone turns.
    world.RunSeconds(8);
    Hold(DeviceOrientation::LandscapeLeft);
    world.RunSeconds(1);
    EXPECT_EQ(Opacity(), 0);
    EXPECT_FALSE(TakesTaps());
}

TEST_F(LockButtonTest, ATapAfterTheComponentIsGoneDoesNothing) {
    World& world = StartButton();
    world.RunSeconds(1);
    // Only the controlling object goes; the button it listened to stays on the canvas and still
    // receives the tap. The component must therefore have detached its handler when it was
    // destroyed.
    world.Rt().DestroyImmediate(&world.Find("LockButton"));
    Tap();
    EXPECT_FALSE(DeviceOrientationManager::LockOrientation());
}

TEST_F(LockButtonTest, SteadyFramesAllocateNothing) {
    World& world = StartButton();
    world.RunSeconds(10);  // shown, faded and settled
    // Counted from here so that the allocations of loading, showing and fading stay out of the
    // result.
    const std::size_t before = Engine::Testing::AllocationCount();
    world.RunFrames(600);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

}  // namespace
