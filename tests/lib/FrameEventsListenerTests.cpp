#include "lib/utils/FrameEventsListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "tests/support/World.h"

namespace {
using KestovaLib::Utils::FrameEventsListener;

TEST(FrameEventsListener, CreateMakesAPersistentObjectOfExactlyThatName) {
    Engine::Testing::World world;
    FrameEventsListener* first = FrameEventsListener::Create("_DeviceOrientationManager");
    FrameEventsListener* second = FrameEventsListener::Create("_DeviceOrientationManager");
    ASSERT_NE(first, second);
    for (FrameEventsListener* l : {first, second}) {
        EXPECT_EQ(l->Owner().Name(), "_DeviceOrientationManager");
        EXPECT_TRUE(l->Owner().IsPersistent());
        EXPECT_TRUE(l->Owner().ActiveSelf());
        EXPECT_EQ(l->Owner().Parent(), nullptr);
    }
    EXPECT_NE(&first->Owner(), &second->Owner());

    world.Rt().LoadSceneFromText(R"({"objects":[{"name":"Other"}]})", "other.json");
    EXPECT_TRUE(first->IsAlive());
    EXPECT_TRUE(second->IsAlive());
}

TEST(FrameEventsListener, RelaysEveryFrameToItsSubscribersInOrder) {
    Engine::Testing::World world;
    FrameEventsListener* listener = FrameEventsListener::Create("Relay");
    world.RunFrames(1);  // with nobody listening, nothing happens
    std::vector<std::string> calls;
    listener->OnUpdate.Subscribe([&] { calls.push_back("a"); });
    auto b = listener->OnUpdate.Subscribe([&] { calls.push_back("b"); });
    world.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b"}));
    listener->OnUpdate.Unsubscribe(b);
    calls.clear();
    world.Rt().LoadSceneFromText(R"({"objects":[]})", "next.json");
    world.RunFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

}  // namespace
