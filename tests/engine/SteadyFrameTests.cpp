// A steady frame allocates nothing: a phone game that allocates every frame stutters.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

using namespace Engine;
using Engine::Testing::AllocationCount;
using Engine::Testing::World;

namespace {

// Does what game components do every frame: reads time, and keeps a routine and a delayed call
// going.
class Idler : public MonoBehaviour {
public:
    float total = 0;
    int pings = 0;
    void Ping() {
        ++pings;
        Invoke(&Idler::Ping, 0.5f);
    }

protected:
    void Start() override {
        Invoke(&Idler::Ping, 0.5f);
        StartCoroutine(Tick());
    }
    void Update() override { total += Time::DeltaTime(); }
    Routine Tick() {
        for (;;) co_await WaitForSeconds{0.25f};
    }
};

TEST(SteadyFrameTest, IdleComponentsAllocateNothingOnTheHeap) {
    World w;
    for (int i = 0; i < 200; ++i) {
        auto* o = w.Rt().CreateObject("Idle" + std::to_string(i));
        o->AddComponent<Idler>();
        if (i % 10 == 0) w.Rt().CreateObject("Child", o)->AddComponent<Idler>();
    }
    w.RunFrames(120);  // warm up: every container has reached its size
    const std::size_t before = AllocationCount();
    w.RunFrames(600);
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_GT(w.Find("Idle0").GetComponent<Idler>()->pings, 10);
}

}  // namespace
