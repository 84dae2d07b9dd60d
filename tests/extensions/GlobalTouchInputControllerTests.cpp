#include "input/GlobalTouchInputController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "input/InputTypes.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

namespace {
using Engine::Input;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::World;
using Game::Scripts::Utils::GlobalTouchInputController;
using Fingers = std::vector<Input::RawFinger>;

std::string V(Vector3 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

// A controller on a 1000 x 2000 screen, one second into the run, every event written to `log` as
// it fires. Frame durations are powers of two so that every time and distance below is exact.
struct Gestures {
    World w;
    GlobalTouchInputController* c = nullptr;
    std::vector<std::string> log;

    explicit Gestures(bool subscribe = true) {
        w.Platform().SetScreenSize(1000, 2000);
        c = w.Rt().CreateObject("Touch")->AddComponent<GlobalTouchInputController>();
        w.RunFrames(1, 1.0f);
        if (subscribe) SubscribeAll();
    }

    void SubscribeAll() {
        c->OnFingerDown.Subscribe([this](Vector3 p) { log.push_back("down" + V(p)); });
        c->OnFingerUp.Subscribe([this] { log.push_back("up"); });
        c->OnLongTapProgress.Subscribe([this](float p) { log.push_back("progress " + std::to_string(p)); });
        c->OnInputClick.Subscribe([this](Vector3 p, bool dbl, bool lng) {
            log.push_back("click" + V(p) + (dbl ? " double" : "") + (lng ? " long" : ""));
        });
        c->OnDragStart.Subscribe(
            [this](Vector3 p, bool lng) { log.push_back("dragStart" + V(p) + (lng ? " long" : "")); });
        c->OnDragUpdate.Subscribe([this](Vector3 start, Vector3 cur, Vector3 corr, Vector3 delta) {
            log.push_back("drag" + V(start) + V(cur) + V(corr) + V(delta));
        });
        c->OnDragStop.Subscribe([this](Vector3 p, Vector3 m) { log.push_back("dragStop" + V(p) + V(m)); });
        c->OnPinchStart.Subscribe(
            [this](Vector3 p, float d) { log.push_back("pinchStart" + V(p) + std::to_string(d)); });
        c->OnPinchUpdate.Subscribe([this](Vector3, float, float, float) { log.push_back("pinch"); });
        c->OnPinchStop.Subscribe([this] { log.push_back("pinchStop"); });
    }

    // One frame of `dt` seconds with these fingers on the screen; returns what fired in it.
    std::vector<std::string> Frame(const Fingers& fingers, float dt = 0.0625f) {
        log.clear();
        w.Platform().SetFingers(fingers);
        w.RunFrames(1, dt);
        return log;
    }
    std::vector<std::string> Touch(Vector2 p, float dt = 0.0625f) { return Frame({{0, p}}, dt); }
    std::vector<std::string> Lift(float dt = 0.0625f) { return Frame({}, dt); }
};

using Log = std::vector<std::string>;

TEST(TouchTap, DownProgressClickUpInThatOrder) {
    Gestures g;
    EXPECT_EQ(g.Touch({100, 200}), (Log{"down(100,200)"}));
    EXPECT_EQ(g.Touch({110, 200}, 0.125f), (Log{"progress 0.178571"}));  // 0.125 s of 0.7
    EXPECT_EQ(g.Touch({120, 200}, 0.125f), (Log{"progress 0.357143"}));
    // The click is where the finger last was, not where it came down.
    EXPECT_EQ(g.Lift(), (Log{"click(120,200)", "up"}));
    EXPECT_EQ(g.Lift(), Log{});
}

TEST(TouchTap, ThreeFingersAreNoPinchAndGoDownAtTheirMean) {
    Gestures g;
    EXPECT_EQ(g.Frame({{0, {100, 100}}, {1, {200, 400}}, {2, {600, 700}}}), (Log{"down(300,400)"}));
}

TEST(TouchTap, DoubleClickDependsOnlyOnTheTimeSinceTheLastClick) {
    struct Case {
        float gap;  // seconds from one release to the next
        Vector2 second;
        bool dbl;
    };
    for (const Case& k : {Case{0.375f, {100, 100}, true}, Case{0.375f, {900, 1900}, true},
                          Case{0.5f, {100, 100}, false}, Case{0.75f, {100, 100}, false}}) {
        Gestures g;
        g.Touch({100, 100});
        g.Lift(0.125f);
        g.Touch(k.second, k.gap - 0.125f);
        const Log got = g.Lift(0.125f);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], "click" + V({k.second.x, k.second.y, 0}) + (k.dbl ? " double" : "")) << k.gap;
    }
}

// A finger held still for 0.875 s in frames of 0.125 s, then lifted.
TEST(TouchLongTap, AHoldBecomesADragOrALongClickAsSet) {
    struct Case {
        bool startsDrag;
        float threshold;
        Log seventhFrame;  // 0.75 s after touch-down: the first frame past 0.7 s
        Log release;
    };
    const Case cases[] = {
        {true,
         0.7f,
         {"progress 1.000000", "dragStart(50,50) long", "drag(50,50)(50,50)(0,0)(0,0)"},
         {"dragStop(50,50)(0,0)", "up"}},
        {false, 0.7f, {"progress 1.000000"}, {"click(50,50) long", "up"}},
        // No span to report progress over: every hold is long from its first held frame.
        {false, 0.0f, {"progress 0.000000"}, {"click(50,50) long", "up"}},
    };
    for (const Case& k : cases) {
        Gestures g;
        g.c->longTapStartsDrag = k.startsDrag;
        g.c->clickDurationThreshold = k.threshold;
        g.Touch({50, 50});
        for (int i = 1; i < 6; ++i) g.Touch({50, 50}, 0.125f);
        EXPECT_EQ(g.Touch({50, 50}, 0.125f), k.seventhFrame) << k.startsDrag << " " << k.threshold;
        g.Touch({50, 50}, 0.125f);
        EXPECT_EQ(g.Lift(), k.release) << k.startsDrag << " " << k.threshold;
    }
}

TEST(TouchDrag, StartsOnlyFarEnoughPerAxisAndNotInTheFirstHundredthOfASecond) {
    struct Case {
        Vector2 move;  // from the touch-down point at (500, 1000)
        float after;   // seconds after touch-down
        bool drags;
    };
    // The threshold is 5 % of each axis: 50 px across, 100 px up on this screen.
    const Case cases[] = {
        {{49, 0}, 0.0625f, false}, {{51, 0}, 0.0625f, true},      {{0, 99}, 0.0625f, false},
        {{0, 101}, 0.0625f, true}, {{400, 0}, 0.0078125f, false}, {{400, 0}, 0.015625f, true},
    };
    for (const Case& k : cases) {
        Gestures g;
        g.Touch({500, 1000});
        const Log got = g.Touch({500 + k.move.x, 1000 + k.move.y}, k.after);
        const bool dragged = got.size() > 1 && got[1].starts_with("dragStart");
        EXPECT_EQ(dragged, k.drags) << k.move.x << "," << k.move.y << " after " << k.after;
    }
}

TEST(TouchDrag, AnchorsAtTheLastPositionAndEasesInTheOffsetWithASmoothedDelta) {
    Gestures g;
    g.Touch({100, 100});
    g.Touch({130, 100});  // below the threshold: still a hold
    // The drag anchors at (130, 100), 30 px from touch-down; a frame of 1/16 s brings in 0.625 of
    // that offset and closes 0.625 of the smoothed position's gap.
    EXPECT_EQ(g.Touch({300, 100}),
              (Log{"progress 0.178571", "dragStart(130,100)", "drag(130,100)(300,100)(18.75,0)(170,0)"}));
    EXPECT_EQ(g.Touch({300, 100}), (Log{"drag(130,100)(300,100)(30,0)(63.75,0)"}));
    EXPECT_EQ(g.Touch({300, 140}), (Log{"drag(130,100)(300,140)(30,0)(23.9062,40)"}));
    // Moves per frame since the drag began: 170, 0, (0, 40).
    EXPECT_EQ(g.Lift(), (Log{"dragStop(300,140)(56.6667,13.3333)", "up"}));
    // A drag is no click, in the release frame nor after.
    EXPECT_EQ(g.Touch({300, 140}), (Log{"down(300,140)"}));
}

TEST(TouchDrag, MomentumIsTheMeanOfTheLastFiveMoves) {
    Gestures g;
    std::vector<Vector3> momenta;
    g.c->OnDragStop.Subscribe([&](Vector3, Vector3 m) { momenta.push_back(m); });
    const std::vector<std::vector<float>> runs = {{}, {410, 430, 460, 500}, {410, 430, 460, 500, 550, 610}};
    // Means of the moves kept: {400}; {400, 10, 20, 30, 40}; {20, 30, 40, 50, 60}.
    const std::vector<float> expected = {400, 100, 40};
    for (const auto& xs : runs) {
        g.Touch({0, 500});
        g.Touch({400, 500});
        for (float x : xs) g.Touch({x, 500});
        g.Lift();
        g.Lift();
    }
    ASSERT_EQ(momenta.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(momenta[i].x, expected[i]) << i;
        EXPECT_EQ(momenta[i].y, 0) << i;
    }
}

TEST(TouchDrag, UntilSomeoneListensTheDragClockAndSmoothingStandStill) {
    Gestures g(false);
    g.Touch({100, 100});
    g.Touch({400, 100});  // the drag starts, anchored at (100, 100)
    g.Touch({500, 100});
    std::vector<Vector3> corrections, deltas;
    g.c->OnDragUpdate.Subscribe([&](Vector3, Vector3, Vector3 corr, Vector3 delta) {
        corrections.push_back(corr);
        deltas.push_back(delta);
    });
    g.Touch({500, 100});
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0], Vector3(400, 0, 0));  // the whole way from the anchor
    EXPECT_EQ(corrections[0], Vector3());      // no offset to ease in: anchored at touch-down
    // Nobody heard the stop, and still its samples are gone.
    g.Lift();
    EXPECT_TRUE(g.c->DragFinalMomentumVector().empty());
}

TEST(TouchPinch, TwoFingersPinchThenOneDragsWithoutAClick) {
    Gestures g;
    EXPECT_EQ(g.Frame({{0, {400, 1000}}, {1, {600, 1000}}}), (Log{"pinchStart(500,1000)0.200000"}));
    EXPECT_EQ(g.Frame({{0, {400, 1000}}, {1, {600, 1000}}}), (Log{"pinch"}));
    // A third finger holds the pinch without updates; two again go on with it.
    EXPECT_EQ(g.Frame({{0, {400, 1000}}, {1, {600, 1000}}, {2, {500, 500}}}), Log{});
    EXPECT_EQ(g.Frame({{0, {400, 1000}}, {1, {600, 1000}}}), (Log{"pinch"}));
    // The first finger lifts: the second carries on as a drag from where it is.
    EXPECT_EQ(g.Frame({{1, {600, 1000}}}),
              (Log{"pinchStop", "dragStart(600,1000)", "drag(600,1000)(600,1000)(0,0)(0,0)"}));
    EXPECT_EQ(g.Frame({{1, {650, 1000}}}), (Log{"drag(600,1000)(650,1000)(0,0)(50,0)"}));
    // The touch began with two fingers: no finger down, so no finger up either.
    EXPECT_EQ(g.Lift(), (Log{"dragStop(650,1000)(50,0)"}));
    EXPECT_EQ(g.Touch({10, 10}), (Log{"down(10,10)"}));
}

TEST(TouchPinch, FromThreeFingersStraightToOneStopsThePinch) {
    Gestures g;
    g.Frame({{0, {400, 1000}}, {1, {600, 1000}}});
    g.Frame({{0, {400, 1000}}, {1, {600, 1000}}, {2, {500, 500}}});
    EXPECT_EQ(g.Frame({{2, {500, 500}}}),
              (Log{"pinchStop", "dragStart(500,500)", "drag(500,500)(500,500)(0,0)(0,0)"}));
}

TEST(TouchPinch, AllFingersLiftingEndsThePinchAndAFlaggedDrag) {
    Gestures g;
    g.Touch({100, 100});
    g.Touch({400, 100});  // dragging
    g.Frame({{0, {400, 100}}, {1, {600, 100}}});
    // The pinch frame still counted as a drag frame that did not move: (300 + 0) / 2.
    EXPECT_EQ(g.Lift(), (Log{"pinchStop", "dragStop(400,100)(150,0)", "up"}));
}

// The pinch follows its fingers by id: when the first of three lifts, the third takes its place
// from where it stands, and nothing jumps.
TEST(TouchPinch, FingersAreFollowedByIdWhenTheFirstOfThreeLifts) {
    Gestures g;
    std::vector<GlobalTouchInputController::PinchUpdateData> got;
    std::vector<float> deltas;
    g.c->OnPinchUpdateExtended.Subscribe(
        [&](GlobalTouchInputController::PinchUpdateData d) { got.push_back(d); });
    g.c->OnPinchUpdate.Subscribe([&](Vector3, float, float, float delta) { deltas.push_back(delta); });
    g.Frame({{0, {400, 1000}}, {1, {600, 1000}}});
    g.Frame({{0, {400, 1000}}, {1, {600, 1000}}, {2, {600, 1200}}});
    g.Frame({{1, {600, 1000}}, {2, {600, 1200}}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(deltas[0], 0);
    EXPECT_EQ(got[0].PinchAngleDelta, 0);
    EXPECT_EQ(got[0].PinchTotalFingerMovement, 0);
    EXPECT_EQ(got[0].PinchTiltDelta, 0);
    // Then finger 2 moves 100 px away from finger 1: only that is measured.
    g.Frame({{1, {600, 1000}}, {2, {600, 1300}}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(deltas[1], 0.1f - 0.15f, 1e-6);
    EXPECT_EQ(got[1].PinchAngleDelta, 0);
    EXPECT_NEAR(got[1].PinchTotalFingerMovement, 0.05f, 1e-6);
    // The same two fingers listed the other way round are the same pinch.
    g.Frame({{2, {600, 1300}}, {1, {600, 1000}}});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(deltas[2], 0);
    EXPECT_EQ(got[2].PinchAngleDelta, 0);
    EXPECT_NEAR(got[2].PinchTotalFingerMovement, 0.05f, 1e-6);
}

TEST(TouchPinch, MeasuresDistanceTurnAndTilt) {
    struct Case {
        const char* what;
        Vector2 from0, from1, to0, to1;
        float delta, angle, normalized, tilt, movement;
    };
    // 1000 x 2000 screen: 100 px up is 0.05 of the height.
    const Case cases[] = {
        {"held still", {400, 1000}, {600, 1000}, {400, 1000}, {600, 1000}, 0, 0, 0, 0, 0},
        {"side by side, up", {400, 1000}, {600, 1000}, {400, 1100}, {600, 1100}, 0, 0, 0, 0.05f, 0.1f},
        {"side by side, down", {400, 1000}, {600, 1000}, {400, 900}, {600, 900}, 0, 0, 0, -0.05f, 0.1f},
        {"one above the other, up", {500, 900}, {500, 1300}, {500, 1000}, {500, 1400}, 0, 0, 0, 0, 0.1f},
        {"one up, one down: the line turns",
         {400, 1000},
         {600, 1000},
         {400, 1100},
         {600, 900},
         0.2f - 0.2236068f,
         -45,
         -45 / 82.842712f,
         0,
         0.1f},
        {"a quarter turn about the middle",
         {400, 1000},
         {600, 1000},
         {500, 900},
         {500, 1100},
         0.2f - 0.1f,
         90,
         0,
         0,
         2 * 0.111803398f},
        {"a quarter turn the other way",
         {400, 1000},
         {600, 1000},
         {500, 1100},
         {500, 900},
         0.2f - 0.1f,
         -90,
         0,
         0,
         2 * 0.111803398f},
        {"a quarter turn while spreading",
         {400, 1000},
         {600, 1000},
         {400, 1000},
         {400, 1300},
         0.2f - 0.15f,
         90,
         0.9f,
         0,
         0.25f},
        {"spread", {400, 1000}, {600, 1000}, {300, 1000}, {700, 1000}, -0.2f, 0, 0, 0, 0.2f},
    };
    for (const Case& k : cases) {
        Gestures g;
        std::vector<GlobalTouchInputController::PinchUpdateData> got;
        std::vector<float> deltas;
        g.c->OnPinchUpdateExtended.Subscribe(
            [&](GlobalTouchInputController::PinchUpdateData d) { got.push_back(d); });
        g.c->OnPinchUpdate.Subscribe([&](Vector3, float, float, float delta) { deltas.push_back(delta); });
        g.Frame({{0, k.from0}, {1, k.from1}});
        g.Frame({{0, k.to0}, {1, k.to1}});
        ASSERT_EQ(got.size(), 1u) << k.what;
        const auto& d = got[0];
        EXPECT_NEAR(deltas[0], k.delta, 1e-6) << k.what;
        EXPECT_NEAR(d.PinchAngleDelta, k.angle, 1e-3) << k.what;
        EXPECT_NEAR(d.PinchAngleDeltaNormalized, k.normalized, 1e-6) << k.what;
        EXPECT_NEAR(d.PinchTiltDelta, k.tilt, 1e-6) << k.what;
        EXPECT_NEAR(d.PinchTotalFingerMovement, k.movement, 1e-6) << k.what;
        EXPECT_NEAR(d.PinchDistance, d.PinchStartDistance - k.delta, 1e-6) << k.what;
        EXPECT_EQ(d.PinchCenter, Vector3((k.to0.x + k.to1.x) / 2, (k.to0.y + k.to1.y) / 2, 0)) << k.what;
    }
}

TEST(TouchPinch, TurnPerPixelAndMovementAddUpOverFrames) {
    Gestures g;
    std::vector<GlobalTouchInputController::PinchUpdateData> got;
    g.c->OnPinchUpdateExtended.Subscribe(
        [&](GlobalTouchInputController::PinchUpdateData d) { got.push_back(d); });
    g.Frame({{0, {400, 1000}}, {1, {600, 1000}}});
    g.Frame({{0, {400, 1000}}, {1, {400, 1200}}});  // a quarter turn about the first finger
    g.Frame({{0, {400, 1000}}, {1, {400, 1300}}});  // then 100 px further apart, no turn
    ASSERT_EQ(got.size(), 2u);
    // 200 px gap both before and after the turn: no change to divide by.
    EXPECT_NEAR(got[0].PinchAngleDelta, 90, 1e-3);
    EXPECT_EQ(got[0].PinchAngleDeltaNormalized, 0);
    EXPECT_EQ(got[1].PinchAngleDelta, 0);
    // (-200, 200) px is (-0.2, 0.1) of the screen; then 100 px up is 0.05.
    EXPECT_NEAR(got[0].PinchTotalFingerMovement, 0.2236068f, 1e-6);
    EXPECT_NEAR(got[1].PinchTotalFingerMovement, 0.2236068f + 0.05f, 1e-6);
    EXPECT_NEAR(got[1].PinchStartDistance, 0.2f, 1e-6);
    EXPECT_NEAR(got[1].PinchDistance, 0.15f, 1e-6);
}

TEST(TouchLockedArea, ATouchOnALockedAreaMakesNoGesture) {
    struct Case {
        int lockedFrom;  // the held frame the lock comes in; 0 for the touch-down frame
        Log release;
    };
    // Locked from the start the touch never went down for the controller; locked later, it had.
    const Case cases[] = {{0, {}}, {1, {"click(400,100)", "up"}}};
    for (const Case& k : cases) {
        Gestures g;
        Log all;
        for (int i = 0; i < 4; ++i) {
            if (i == k.lockedFrom) g.c->OnEventTriggerPointerDown();
            const Log got = g.Touch({100.0f + 100 * i, 100});  // far enough to drag, were it free
            all.insert(all.end(), got.begin(), got.end());
        }
        EXPECT_EQ(all, k.lockedFrom == 0 ? Log{} : Log{"down(100,100)"}) << k.lockedFrom;
        EXPECT_TRUE(g.c->IsInputOnLockedArea);
        EXPECT_EQ(g.Lift(), k.release) << k.lockedFrom;
        EXPECT_FALSE(g.c->IsInputOnLockedArea);
        EXPECT_EQ(g.Touch({10, 10}), (Log{"down(10,10)"})) << k.lockedFrom;
    }
}

TEST(TouchLockedArea, AnEventTriggerInTheSceneLocksItsArea) {
    Game::Scripts::Utils::RegisterInputTypes();
    // The lower half of the screen holds the trigger.
    Engine::Testing::UiWorld w(R"({"name":"Touch","components":[{"type":"GlobalTouchInputController"}]},
        {"name":"Panel","rect":{"stretch":true,"offsetMax":[0,-960]},"components":[{"type":"EmptyGraphic"},
            {"type":"EventTrigger","pointerDown":[{"target":"Touch","op":"OnEventTriggerPointerDown"}]}]})");
    auto* c = GlobalTouchInputController::Instance();
    ASSERT_NE(c, nullptr);
    int downs = 0;
    c->OnFingerDown.Subscribe([&](Vector3) { ++downs; });
    w.Press({540, 200});
    w.Release();
    EXPECT_EQ(downs, 0);
    w.Press({540, 1700});
    w.Release();
    EXPECT_EQ(downs, 1);
}

TEST(TouchController, RelativeMeasuresScaleEachAxisAndNeverDivideByZero) {
    struct Case {
        int width, height;
        Vector3 a, b;
        float drag, pinch;
        Vector3 relative;  // of a
    };
    const Case cases[] = {
        {1000, 2000, {300, 400, 0}, {0, 0, 0}, 0.3605551f, 0.3605551f, {0.3f, 0.2f, 0}},
        {1000, 2000, {0, 0, 0}, {600, 1600, 0}, 1.0f, 1.0f, {0, 0, 0}},
        {1000, 2000, {100, 0, 7}, {100, 0, -5}, 0, 0, {0.1f, 0, 7}},  // depth is no distance
        {0, 0, {300, 400, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}},            // a screen not yet sized
    };
    World w;
    for (const Case& k : cases) {
        Engine::Screen::FeedSize(k.width, k.height);
        EXPECT_NEAR(GlobalTouchInputController::GetRelativeDragDistance(k.a, k.b), k.drag, 1e-6) << k.width;
        EXPECT_NEAR(GlobalTouchInputController::GetPinchDistance(k.a, k.b), k.pinch, 1e-6) << k.width;
        const Vector3 r = GlobalTouchInputController::GetTouchPositionRelative(k.a);
        EXPECT_NEAR(r.x, k.relative.x, 1e-6) << k.width;
        EXPECT_NEAR(r.y, k.relative.y, 1e-6) << k.width;
        EXPECT_EQ(r.z, k.relative.z) << k.width;
    }
}

TEST(TouchController, WithoutListenersItStillFollowsTheFingers) {
    Gestures g(false);
    g.Touch({100, 100});
    g.Touch({400, 100});  // a drag nobody hears
    g.Frame({{0, {400, 100}}, {1, {500, 100}}});
    g.Lift();
    g.SubscribeAll();
    // Had the drag or the pinch stuck, this would be no plain tap.
    EXPECT_EQ(g.Touch({10, 10}), (Log{"down(10,10)"}));
    EXPECT_EQ(g.Lift(), (Log{"click(10,10)", "up"}));
}

TEST(TouchController, SceneSettingsAndTheLatestInstance) {
    Game::Scripts::Utils::RegisterInputTypes();
    World w(R"({"objects":[{"name":"A","components":[{"type":"GlobalTouchInputController"}]},
        {"name":"B","components":[{"type":"GlobalTouchInputController","longTapStartsDrag":false,
                                   "clickDurationThreshold":0.25}]}]})");
    auto& b = w.Get<GlobalTouchInputController>("B");
    EXPECT_EQ(GlobalTouchInputController::Instance(), &b);
    EXPECT_FALSE(b.LongTapStartsDrag());
    EXPECT_EQ(b.clickDurationThreshold, 0.25f);
    EXPECT_TRUE(w.Get<GlobalTouchInputController>("A").LongTapStartsDrag());
    w.Rt().DestroyImmediate(&w.Find("B"));
    EXPECT_EQ(GlobalTouchInputController::Instance(), nullptr);
}

TEST(TouchController, SteadyDragAndPinchFramesAllocateNothing) {
    Gestures g(false);
    int heard = 0;
    g.c->OnDragUpdate.Subscribe([&](Vector3, Vector3, Vector3, Vector3) { ++heard; });
    g.c->OnLongTapProgress.Subscribe([&](float) { ++heard; });
    g.c->OnPinchUpdate.Subscribe([&](Vector3, float, float, float) { ++heard; });
    g.c->OnPinchUpdateExtended.Subscribe([&](GlobalTouchInputController::PinchUpdateData) { ++heard; });
    const Fingers one[2] = {{{0, {100, 100}}}, {{0, {400, 300}}}};
    const Fingers two[2] = {{{0, {100, 100}}, {1, {300, 200}}}, {{0, {150, 120}}, {1, {330, 260}}}};
    const Fingers none;
    auto run = [&](const Fingers* f, int frames) {
        for (int i = 0; i < frames; ++i) {
            g.w.Platform().SetFingers(f[i % 2]);
            g.w.RunFrames(1);
        }
    };
    for (const Fingers* f : {one, two}) {
        run(f, 20);  // the drag or pinch is under way and every list at its size
        const int before = heard;
        const std::size_t allocations = Engine::Testing::AllocationCount();
        run(f, 200);
        EXPECT_EQ(Engine::Testing::AllocationCount() - allocations, 0u);
        EXPECT_GE(heard - before, 200);
        g.w.Platform().SetFingers(none);
        g.w.RunFrames(2);
    }
}

}  // namespace

// From the touch-down point at (500, 1000) on the 1000 x 2000 screen, in frames of 1/16 s: a swipe
// is a drag begun by moving that went 12 % of the screen's width sideways or of its height up or
// down, told once, right after the drag stopped.
TEST(TouchSwipe, AQuickDragFarEnoughAlongOneAxisIsASwipe) {
    using Dir = GlobalTouchInputController::SwipeDirection;
    const char* names[] = {"left", "right", "up", "down"};
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // finger positions after the touch-down frame
        Log swipes;
    };
    const Case cases[] = {
        {"left", {{400, 1010}, {300, 1020}}, {"left(500,1000)(300,1020)"}},
        {"right", {{640, 1000}}, {"right(500,1000)(640,1000)"}},
        {"up", {{500, 1150}, {520, 1300}}, {"up(500,1000)(520,1300)"}},
        {"short of the height", {{500, 780}}, {}},
        {"short of the width", {{610, 1000}}, {}},
        {"mostly down", {{650, 700}}, {"down(500,1000)(650,700)"}},
        // Held still past the long tap first: a long-tap drag, no swipe however far it goes.
        {"after a long tap",
         {{500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {500, 1000},
          {100, 1000}},
         {}},
    };
    for (const Case& k : cases) {
        Gestures g(false);
        Log swipes;
        g.c->OnSwipe.Subscribe([&](Dir d, Vector3 from, Vector3 to) {
            swipes.push_back(names[static_cast<int>(d)] + V(from) + V(to));
        });
        g.Touch({500, 1000});
        for (Vector2 p : k.path) g.Touch(p);
        g.Lift();
        g.Lift();
        EXPECT_EQ(swipes, k.swipes) << k.name;
    }
    // A drag that a second finger turned into a pinch swipes no more when the fingers lift.
    Gestures g(false);
    int swipes = 0;
    g.c->OnSwipe.Subscribe([&](Dir, Vector3, Vector3) { ++swipes; });
    g.Touch({500, 1000});
    g.Touch({800, 1000});
    g.Frame({{0, {800, 1000}}, {1, {100, 100}}});
    g.Lift();
    EXPECT_EQ(swipes, 0);
}
