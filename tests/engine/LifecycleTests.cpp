// The order of a component's callbacks: what every game component's behaviour rests on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "tests/support/Recorder.h"
#include "tests/support/World.h"

using namespace Engine;
using Engine::Testing::Recorder;
using Engine::Testing::World;
using Events = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Reset(); }
    // Runs one frame and returns what happened in it.
    Events Frame(World& w) {
        Recorder::events.clear();
        w.RunFrames(1);
        return Recorder::events;
    }
    Events Do(const std::function<void()>& f) {
        Recorder::events.clear();
        f();
        return Recorder::events;
    }
};

constexpr const char* kTwoObjects = R"({"objects":[
  {"name":"A","components":[{"type":"Recorder"}],
   "children":[{"name":"B","components":[{"type":"Recorder"}]}]},
  {"name":"C","active":false,"components":[{"type":"Recorder"}]}
]})";

TEST_F(LifecycleTest, SceneStartRunsAwakeAndEnableAtLoadThenStartBeforeFirstUpdate) {
    World w(kTwoObjects);
    EXPECT_EQ(Recorder::events, (Events{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    EXPECT_EQ(Frame(w),
              (Events{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_EQ(Frame(w), (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesWhenActivatedAndStartsNextFrame) {
    World w(kTwoObjects);
    w.RunFrames(2);
    // C never woke while inactive.
    EXPECT_EQ(Recorder::CountOf("C.Awake"), 0);
    // Activated from inside a frame: woken at once, started in the frame after.
    Recorder::onUpdate = [&](Recorder& r) {
        if (r.Owner().Name() == "A" && Time::FrameCount() == 3) w.Find("C").SetActive(true);
    };
    EXPECT_EQ(Frame(w),
              (Events{"A.Update", "C.Awake", "C.OnEnable", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_EQ(Frame(w), (Events{"C.Start", "A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate",
                                "C.LateUpdate"}));
}

// The frame keeps its list of components from one frame to the next: every change of the tree
// between frames must still show in the next one.
TEST_F(LifecycleTest, ChangesOfTheTreeBetweenFramesShowInTheNextFrame) {
    World w(kTwoObjects);
    w.RunFrames(2);
    // Under an inactive object: no more updates; a root again, last in order.
    EXPECT_EQ(Do([&] { w.Find("B").SetParent(&w.Find("C")); }), (Events{"B.OnDisable"}));
    EXPECT_EQ(Frame(w), (Events{"A.Update", "A.LateUpdate"}));
    EXPECT_EQ(Do([&] { w.Find("B").SetParent(nullptr); }), (Events{"B.OnEnable"}));
    EXPECT_EQ(Frame(w), (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // A component switched off, an object switched on, one destroyed.
    Do([&] {
        w.Find("A").GetComponent<Recorder>()->SetEnabled(false);
        w.Find("C").SetActive(true);
    });
    EXPECT_EQ(Frame(w), (Events{"C.Start", "C.Update", "B.Update", "C.LateUpdate", "B.LateUpdate"}));
    Do([&] { w.Rt().DestroyImmediate(&w.Find("C")); });
    EXPECT_EQ(Frame(w), (Events{"B.Update", "B.LateUpdate"}));
    Do([&] { w.Find("A").AddComponent<Recorder>(); });
    EXPECT_EQ(Frame(w), (Events{"A.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    World w(kTwoObjects);
    w.RunFrames(1);
    Recorder::onUpdate = [&](Recorder& r) {
        if (r.Owner().Name() == "A" && Time::FrameCount() == 2) w.Find("B").AddComponent<Recorder>();
    };
    EXPECT_EQ(Frame(w),
              (Events{"A.Update", "B.Awake", "B.OnEnable", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // The second recorder on B starts before its first update, after the first one's turn to start.
    EXPECT_EQ(Frame(w), (Events{"B.Start", "A.Update", "B.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                                "B.LateUpdate"}));
}

// The frame passes by a behaviour's empty frame steps: one that has only an Update, or only a
// LateUpdate, beside one that has neither, must still get its own step in every frame.
struct OnlyUpdate : MonoBehaviour {
    int updates = 0;
    void Update() override { ++updates; }
};
struct OnlyLateUpdate : MonoBehaviour {
    int lateUpdates = 0;

protected:
    void LateUpdate() override { ++lateUpdates; }
};
struct NoFrameStep : MonoBehaviour {
    int starts = 0;
    void Start() override { ++starts; }
};

TEST_F(LifecycleTest, ABehaviourGetsTheFrameStepsItHasEveryFrame) {
    World w(kTwoObjects);
    GameObject& a = w.Find("A");
    auto* none = a.AddComponent<NoFrameStep>();
    auto* update = a.AddComponent<OnlyUpdate>();
    auto* late = a.AddComponent<OnlyLateUpdate>();
    w.RunFrames(4);
    EXPECT_EQ(none->starts, 1);
    EXPECT_EQ(update->updates, 4);
    EXPECT_EQ(late->lateUpdates, 4);
    // Switched off and on again: back in the next frame.
    update->SetEnabled(false);
    w.RunFrames(2);
    update->SetEnabled(true);
    w.RunFrames(3);
    EXPECT_EQ(update->updates, 7);
    EXPECT_EQ(late->lateUpdates, 9);
}

TEST_F(LifecycleTest, ReactivationAndReenableRepeatEnableButNeverAwakeOrStart) {
    World w(kTwoObjects);
    w.RunFrames(1);
    auto& a = w.Find("A");
    // Deactivating a parent reaches its children, parent first.
    EXPECT_EQ(Do([&] { a.SetActive(false); }), (Events{"A.OnDisable", "B.OnDisable"}));
    EXPECT_EQ(Frame(w), Events{});
    EXPECT_EQ(Do([&] { a.SetActive(true); }), (Events{"A.OnEnable", "B.OnEnable"}));
    EXPECT_EQ(Frame(w), (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // A child switched off itself stays off when its parent comes back.
    w.Find("B").SetActive(false);
    EXPECT_EQ(Do([&] {
                  a.SetActive(false);
                  a.SetActive(true);
              }),
              (Events{"A.OnDisable", "A.OnEnable"}));
    auto& rec = w.Get<Recorder>("A");
    EXPECT_EQ(Do([&] { rec.SetEnabled(false); }), Events{"A.OnDisable"});
    EXPECT_EQ(Do([&] { rec.SetEnabled(false); }), Events{});
    EXPECT_EQ(Frame(w), Events{});
    EXPECT_EQ(Do([&] { rec.SetEnabled(true); }), Events{"A.OnEnable"});
}

TEST_F(LifecycleTest, DisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
    World w(R"({"objects":[{"name":"D","components":[{"type":"Recorder","enabled":false}]}]})");
    EXPECT_EQ(Recorder::events, Events{"D.Awake"});
    EXPECT_EQ(Frame(w), Events{});
    w.Get<Recorder>("D").SetEnabled(true);
    EXPECT_EQ(Frame(w), (Events{"D.Start", "D.Update", "D.LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyRunsAtTheFrameEndAndHandlesReadNull) {
    World w(kTwoObjects);
    w.RunFrames(1);
    Ref<GameObject> a(&w.Find("A"));
    Ref<Recorder> b(&w.Get<Recorder>("B"));
    Recorder::onUpdate = [&](Recorder& r) {
        if (r.Owner().Name() == "A") Destroy(&r.Owner());
    };
    // Everything of the frame still runs; the destroy comes after LateUpdate, parent first.
    EXPECT_EQ(Frame(w), (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable",
                                "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_THROW(*a, MissingReferenceError);
    EXPECT_EQ(Frame(w), Events{});
}

TEST_F(LifecycleTest, ImmediateDestroyOfOneComponentLeavesTheRest) {
    World w(kTwoObjects);
    w.RunFrames(1);
    auto& b = w.Get<Recorder>("B");
    EXPECT_EQ(Do([&] { DestroyImmediate(&b); }), (Events{"B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(w.Find("B").GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Frame(w), (Events{"A.Update", "A.LateUpdate"}));
    // An inactive object that never woke is destroyed without callbacks.
    EXPECT_EQ(Do([&] { DestroyImmediate(&w.Find("C")); }), Events{});
}

TEST_F(LifecycleTest, PersistentObjectsComeFirstAndSurviveASceneChange) {
    World w(kTwoObjects);
    auto* keeper = w.Rt().CreateObject("Keeper");
    keeper->AddComponent<Recorder>();
    DontDestroyOnLoad(keeper);
    w.RunFrames(1);
    EXPECT_EQ(Frame(w), (Events{"Keeper.Update", "A.Update", "B.Update", "Keeper.LateUpdate", "A.LateUpdate",
                                "B.LateUpdate"}));
    w.Rt().LoadSceneFromText(R"({"objects":[{"name":"E","components":[{"type":"Recorder"}]}]})", "next.json");
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_EQ(Frame(w),
              (Events{"E.Start", "Keeper.Update", "E.Update", "Keeper.LateUpdate", "E.LateUpdate"}));
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    World w(kTwoObjects);
    w.RunFrames(1);
    Recorder::onUpdate = [](Recorder& r) {
        if (r.Owner().Name() == "A") throw std::runtime_error("boom");
    };
    Log::Capture log;
    EXPECT_EQ(Frame(w), (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Exception in Update of Recorder on /A: boom"});
}

// The page brings its first scene alive a few behaviours at a time. Awake and OnEnable must come
// in the order of one unbroken showing, also when an Awake switches a later object off or on or
// destroys one, and a frame that comes early wakes the rest before anything starts.
constexpr const char* kReshapingScene = R"({"objects":[
  {"name":"A","components":[{"type":"Recorder"},{"type":"Recorder"}],
   "children":[{"name":"B","components":[{"type":"Recorder"}]},
               {"name":"C","components":[{"type":"Recorder"}]}]},
  {"name":"D","components":[{"type":"Recorder"}]},
  {"name":"E","active":false,"components":[{"type":"Recorder"}]},
  {"name":"F","components":[{"type":"Recorder"}],"children":[{"name":"G","components":[{"type":"Recorder"}]}]}
]})";

std::unique_ptr<Scene> ReshapingScene() {
    auto scene = std::make_unique<Scene>(0, "reshaping");
    SceneLoader::Build(SceneLoader::ParseText(kReshapingScene, "reshaping.json"), "reshaping.json", *scene);
    return scene;
}

void ReshapeWhileWaking(World& w) {
    Recorder::onAwake = [&w](Recorder& r) {
        const std::string& name = r.Owner().Name();
        if (name == "A") w.Find("C").SetActive(false);
        if (name == "B") w.Rt().DestroyImmediate(&w.Find("F"));
        if (name == "D") w.Find("E").SetActive(true);
    };
}

TEST_F(LifecycleTest, AShowingInStepsWakesInTheOrderOfOneShowing) {
    Events whole;
    {
        World w;
        ReshapeWhileWaking(w);
        whole = Do([&] { w.Rt().ShowScene(ReshapingScene()); });
    }
    EXPECT_EQ(whole, (Events{"A.Awake", "A.OnEnable", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                             "D.Awake", "E.Awake", "E.OnEnable", "D.OnEnable"}));

    {
        Recorder::Reset();
        World w;
        ReshapeWhileWaking(w);
        w.Rt().BeginShowScene(ReshapingScene());
        int steps = 0;
        const Events stepwise = Do([&] {
            while (!w.Rt().ShowSceneStep([] { return true; })) ++steps;
        });
        EXPECT_EQ(stepwise, whole);
        EXPECT_GE(steps, 4);  // one behaviour a step: A, A, B, D
        EXPECT_FALSE(w.Rt().Waking());
        EXPECT_EQ(Frame(w).front(), "A.Start");
    }
    // Stopped after the first behaviour, then a frame: the rest wakes first, then the starts.
    Recorder::Reset();
    World w;
    ReshapeWhileWaking(w);
    w.Rt().BeginShowScene(ReshapingScene());
    Events events = Do([&] { w.Rt().ShowSceneStep([] { return true; }); });
    EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable"}));
    const Events frame = Frame(w);
    events.insert(events.end(), frame.begin(), frame.end());
    ASSERT_GT(events.size(), whole.size());
    EXPECT_EQ(Events(events.begin(), events.begin() + static_cast<long>(whole.size())), whole);
    EXPECT_EQ(events[whole.size()], "A.Start");
}

// The page's first frame starts its behaviours a few at a time: the frame is the same one, and a
// frame asked for meanwhile (the automation) finishes it rather than running another.
TEST_F(LifecycleTest, AFrameInPartsIsTheFrameItWouldBeWhole) {
    constexpr const char* kThree = R"({"objects":[
      {"name":"A","components":[{"type":"Recorder"},{"type":"Recorder"}]},
      {"name":"B","active":false,"components":[{"type":"Recorder"}]},
      {"name":"C","components":[{"type":"Recorder"}]}]})";
    Events whole;
    {
        World w(kThree);
        whole = Frame(w);
    }
    ASSERT_EQ(whole, (Events{"A.Start", "A.Start", "C.Start", "A.Update", "A.Update", "C.Update",
                             "A.LateUpdate", "A.LateUpdate", "C.LateUpdate"}));
    for (const bool finishedByAFrame : {false, true}) {
        SCOPED_TRACE(finishedByAFrame ? "finished by RunFrame" : "finished by FinishFrame");
        Recorder::Reset();
        World w(kThree);
        const Events parts = Do([&] {
            w.Rt().BeginFrame();
            EXPECT_FALSE(w.Rt().StartStep([] { return true; }));  // the UI events and due calls
            EXPECT_FALSE(w.Rt().StartStep([] { return true; }));
            EXPECT_EQ(Recorder::events, Events{"A.Start"});
            if (finishedByAFrame) {
                w.Rt().RunFrame();
            } else {
                while (!w.Rt().StartStep([] { return true; })) {
                }
                w.Rt().FinishFrame();
            }
        });
        EXPECT_EQ(parts, whole);
        EXPECT_EQ(Time::FrameCount(), 1);
        // The next frame is an ordinary one: everything has started.
        EXPECT_EQ(Frame(w), (Events{"A.Update", "A.Update", "C.Update", "A.LateUpdate", "A.LateUpdate",
                                    "C.LateUpdate"}));
    }
}

}  // namespace
