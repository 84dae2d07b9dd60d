// Delayed calls, routines, the frame's time and the random source.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "tests/support/Recorder.h"
#include "tests/support/World.h"

using namespace Engine;
using Engine::Testing::Recorder;
using Engine::Testing::World;
using Events = std::vector<std::string>;

namespace {

// Frames of 1/8 s: every delay and game time below is exact in binary.
constexpr float kDt = 0.125f;

class SchedulingTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Reset(); }
    Events Frame(World& w) {
        Recorder::events.clear();
        w.RunFrames(1, kDt);
        return Recorder::events;
    }
};

constexpr const char* kOne = R"({"objects":[{"name":"A","components":[{"type":"Recorder"}]}]})";

TEST_F(SchedulingTest, DelayedCallsRunAtTheirStepInDueOrderThenSchedulingOrder) {
    World w(kOne);
    auto& a = w.Get<Recorder>("A");
    a.Invoke(&Recorder::Pong, 0.25f);
    a.Invoke(&Recorder::Ping, 0.125f);
    a.Invoke("Pong", 0.125f);  // same due time as the Ping before it: runs after it
    a.Invoke(&Recorder::Ping, 0.0f);
    // Step 4 comes before the first Start.
    EXPECT_EQ(Frame(w), (Events{"A.Ping", "A.Ping", "A.Pong", "A.Start", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(Frame(w), (Events{"A.Pong", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(w.Rt().PendingCalls(), 0u);
}

TEST_F(SchedulingTest, DelayedCallsAreNeverMergedAndFollowGameTime) {
    World w(kOne);
    auto& a = w.Get<Recorder>("A");
    for (int i = 0; i < 3; ++i) a.Invoke(&Recorder::Ping, 0.5f);
    Time::SetTimeScale(0.5f);
    w.RunFrames(7, kDt);  // 7/16 s of game time
    EXPECT_EQ(Recorder::CountOf("A.Ping"), 0);
    w.RunFrames(1, kDt);
    EXPECT_EQ(Recorder::CountOf("A.Ping"), 3);
}

TEST_F(SchedulingTest, DelayedCallsRunOnInactiveObjectsAndDisabledComponents) {
    World w(kOne);
    auto& a = w.Get<Recorder>("A");
    a.Invoke(&Recorder::Ping, 0.125f);
    a.Invoke("Pong", 0.25f);
    a.SetEnabled(false);
    w.Find("A").SetActive(false);
    w.RunFrames(2, kDt);
    EXPECT_EQ(Recorder::CountOf("A.Ping"), 1);
    EXPECT_EQ(Recorder::CountOf("A.Pong"), 1);
}

TEST_F(SchedulingTest, DelayedCallsEndWithTheirComponent) {
    World w(kOne);
    auto& a = w.Get<Recorder>("A");
    a.Invoke(&Recorder::Ping, 0.125f);
    DestroyImmediate(&a);
    w.RunFrames(3, kDt);
    EXPECT_EQ(Recorder::CountOf("A.Ping"), 0);
    EXPECT_EQ(w.Rt().PendingCalls(), 0u);
}

TEST_F(SchedulingTest, ACallScheduledByACallWithoutDelayWaitsForTheNextFrame) {
    World w(kOne);
    auto& a = w.Get<Recorder>("A");
    w.RunFrames(1, kDt);
    // A call that keeps rescheduling itself must not spin the frame forever.
    struct Chain : MonoBehaviour {
        int runs = 0;
        void Again() {
            ++runs;
            Invoke(&Chain::Again, 0.0f);
        }
    };
    auto* chain = w.Find("A").AddComponent<Chain>();
    chain->Invoke(&Chain::Again, 0.0f);
    w.RunFrames(3, kDt);
    EXPECT_EQ(chain->runs, 3);
    (void)a;
}

TEST_F(SchedulingTest, InvokeByAnUnknownNameWritesAnErrorAndSchedulesNothing) {
    World w(kOne);
    Log::Capture log;
    w.Get<Recorder>("A").Invoke("Missing", 0.1f);
    w.Get<Recorder>("A").Invoke("Take", 0.1f);  // takes an int: cannot be delayed
    EXPECT_EQ(w.Rt().PendingCalls(), 0u);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Invoke: Recorder has no operation 'Missing' that takes nothing",
                                        "Invoke: Recorder has no operation 'Take' that takes nothing"}));
}

// A component that walks through a routine and writes each step.
class Walker : public MonoBehaviour {
public:
    Routine Walk() {
        Recorder::events.push_back("walk.begin");
        co_await WaitForSeconds{0.25f};
        Recorder::events.push_back("walk.waited");
        co_await NextFrame{};
        Recorder::events.push_back("walk.next");
    }
    Routine Fail() {
        co_await NextFrame{};
        throw std::runtime_error("tripped");
    }
};

TEST_F(SchedulingTest, RoutineRunsToItsFirstWaitAtOnceThenResumesAtItsStep) {
    World w(kOne);
    w.RunFrames(1, kDt);
    auto* walker = w.Find("A").AddComponent<Walker>();
    Recorder::events.clear();
    walker->StartCoroutine(walker->Walk());
    EXPECT_EQ(Recorder::events, Events{"walk.begin"});
    EXPECT_EQ(Frame(w), (Events{"A.Update", "A.LateUpdate"}));
    // Resumes between Update and LateUpdate once its wait is over.
    EXPECT_EQ(Frame(w), (Events{"A.Update", "walk.waited", "A.LateUpdate"}));
    EXPECT_EQ(Frame(w), (Events{"A.Update", "walk.next", "A.LateUpdate"}));
    EXPECT_EQ(w.Rt().RunningRoutines(), 0u);
}

struct StopCase {
    const char* name;
    void (*act)(World&, Walker&);
    bool keepsRunning;
};

class RoutineStopTest : public SchedulingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsOnlyWithItsObjectOrWhenTold) {
    World w(kOne);
    auto* walker = w.Find("A").AddComponent<Walker>();
    walker->StartCoroutine(walker->Walk());
    GetParam().act(w, *walker);
    w.Find("A").SetActive(true);  // coming back does not bring a stopped routine back
    w.RunFrames(4, kDt);
    EXPECT_EQ(Recorder::CountOf("walk.next"), GetParam().keepsRunning ? 1 : 0);
    EXPECT_EQ(w.Rt().RunningRoutines(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RoutineStopTest,
    ::testing::Values(StopCase{"Deactivated", [](World& w, Walker&) { w.Find("A").SetActive(false); }, false},
                      StopCase{"Destroyed", [](World&, Walker& k) { DestroyImmediate(&k); }, false},
                      StopCase{"StopAll", [](World&, Walker& k) { k.StopAllCoroutines(); }, false},
                      StopCase{"ComponentDisabled", [](World&, Walker& k) { k.SetEnabled(false); }, true},
                      StopCase{"Nothing", [](World&, Walker&) {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulingTest, RoutineOnAnInactiveObjectDoesNotStartAndAThrowingOneIsLogged) {
    World w(kOne);
    auto* walker = w.Find("A").AddComponent<Walker>();
    Log::Capture log;
    walker->StartCoroutine(walker->Fail());
    w.RunFrames(2, kDt);
    EXPECT_EQ(w.Rt().RunningRoutines(), 0u);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Exception in a routine"), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("tripped"), std::string::npos);

    w.Find("A").SetActive(false);
    log.Clear();
    walker->StartCoroutine(walker->Walk());
    EXPECT_EQ(w.Rt().RunningRoutines(), 0u);
    EXPECT_EQ(Recorder::CountOf("walk.begin"), 0);
    EXPECT_EQ(log.Errors().size(), 1u);
}

struct ClampCase {
    float frame;
    float scale;
    float unscaled;
    float scaled;
};

TEST(TimeTest, FrameDurationIsClampedThenScaled) {
    const ClampCase cases[] = {
        {0.016f, 1.0f, 0.016f, 0.016f},         {0.25f, 2.0f, 0.25f, 0.5f},
        {1.0f, 1.0f, 1.0f / 3.0f, 1.0f / 3.0f},  // a stalled frame never jumps further
        {5.0f, 0.5f, 1.0f / 3.0f, 1.0f / 6.0f}, {0.1f, 0.0f, 0.1f, 0.0f},  // paused
    };
    for (const auto& c : cases) {
        World w;
        Time::SetTimeScale(c.scale);
        w.RunFrames(1, c.frame);
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), c.unscaled) << c.frame;
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.scaled) << c.frame;
        EXPECT_NEAR(Time::TimeSinceStart(), c.scaled, 1e-6) << c.frame;
        EXPECT_NEAR(Time::RealtimeSinceStartup(), c.frame, 1e-6) << "real time is never clamped";
    }
}

TEST(TimeTest, ASuspendedAppMovesRealTimeAndUtcButNotGameTime) {
    World w;
    w.RunFrames(2, 0.5f);
    const auto utc = Time::UtcNowMs();
    w.Platform().Sleep(3600);
    w.RunFrames(1, 0.0f);
    EXPECT_EQ(Time::UtcNowMs() - utc, 3600 * 1000);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 3601.0, 1e-6);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 3);
}

TEST(RandomTest, IntRangeIsHalfOpenAndGivesMinWhenEmptyOrReversed) {
    Random::InitState(7);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i) (void)Random::Range(INT32_MIN, INT32_MAX);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    Random::InitState(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, ASeedGivesTheSameGameOnEveryBuild) {
    // Pinned values: our own generator and mapping, never the standard library's.
    Random::InitState(42);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(Random::Range(0, 1000));
    EXPECT_EQ(got, (std::vector<int>{413, 969, 3, 539, 650, 594}));
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), got[0]);
}

}  // namespace
