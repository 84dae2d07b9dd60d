#include "extensions/Extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "tests/support/World.h"

namespace {
using namespace Game::Scripts::Extensions;
using Engine::Vector3;

TEST(Extensions, RoundMultAndRoundFormatSendExactHalvesToEven) {
    struct Case {
        float val, mult, rounded;
    };
    const Case cases[] = {{1.26f, 10, 1.3f}, {0.25f, 10, 0.2f}, {-0.25f, 10, -0.2f},
                          {2.5f, 1, 2},      {3.5f, 1, 4},      {3.14159f, 100, 3.14f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RoundMult(c.val, c.mult), c.rounded) << c.val << " x " << c.mult;
    EXPECT_EQ(RoundFormat(3.14159f, 100), "3.14");
    EXPECT_EQ(RoundFormat(2.5f, 1), "2");
    EXPECT_EQ(RoundFormat(1.26f, 10), "1.3");
}

TEST(Extensions, TimeFormatCutsTrailingDigitsAndPadsInFront) {
    struct Case {
        int time, length;
        const char* text;
    };
    const Case cases[] = {{5, 2, "05"},    {7, 3, "007"},  {9, 2, "09"}, {123, 2, "12"},
                          {2024, 2, "20"}, {-5, 3, "0-5"}, {-5, 1, "-"}, {42, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeFormat(c.time, c.length), c.text) << c.time << " / " << c.length;
    EXPECT_THROW(TimeFormat(5, -1), std::invalid_argument);
}

TEST(Extensions, RandomChanceAtItsEndsAndRandomPointInsideTheRect) {
    Engine::Random::InitState(11);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(RandomChance(1));
        EXPECT_FALSE(RandomChance(-0.1f));
        const Engine::Vector2 p = GetRandomPoint({-1, 2, 3, 0.5f});
        EXPECT_TRUE(p.x >= -1 && p.x <= 2 && p.y >= 2 && p.y <= 2.5f);
    }
    Engine::Random::InitState(5);
    const float x = Engine::Random::Range(0.0f, 10.0f), y = Engine::Random::Range(0.0f, 20.0f);
    Engine::Random::InitState(5);
    EXPECT_EQ(GetRandomPoint({0, 0, 10, 20}), Engine::Vector2(x, y));  // x drawn first
    EXPECT_FLOAT_EQ(Difference(2, 5.5f), 3.5f);
}

TEST(Extensions, ContainsPointIsStrictAndWorksInTheBoxsOwnCoordinates) {
    Engine::Testing::World world(R"({"objects":[
        {"name":"Unit","components":[{"type":"BoxCollider"}]},
        {"name":"Placed","transform":{"position":[10,0,0],"scale":[2,2,2]},
         "components":[{"type":"BoxCollider","center":[1,0,0],"size":[2,1,1]}]}]})");
    auto& unit = world.Get<Engine::BoxCollider>("Unit");
    auto& placed = world.Get<Engine::BoxCollider>("Placed");
    // Placed: turned a quarter around z, so its local x runs along the world's y.
    world.Find("Placed").GetTransform().localRotation = Engine::Quaternion::AngleAxis(90, {0, 0, 1});
    struct Case {
        const Engine::BoxCollider* box;
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {
        {&unit, {0.49f, 0, 0}, true}, {&unit, {0.5f, 0, 0}, false}, {&unit, {0, -0.5f, 0}, false},
        {&unit, {0, 0, 0}, true},     {&placed, {10, 2, 0}, true},  {&placed, {10, 3.9f, 0.9f}, true},
        {&placed, {10, 4, 0}, false}, {&placed, {12, 2, 0}, false}, {&placed, {10, -0.1f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsPoint(*c.box, c.point), c.inside)
            << c.box->Owner().Name() << " " << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(Extensions, SetValuesCopiesPlacementAndOnRequestTheParent) {
    Engine::Testing::World world(R"({"objects":[
        {"name":"Holder","transform":{"position":[5,0,0]},
         "children":[{"name":"From","transform":{"position":[1,2,3],"scale":[2,3,4]}}]},
        {"name":"Kept"},{"name":"Moved"}]})");
    auto& from = world.Find("From").GetTransform();
    from.localRotation = Engine::Quaternion::AngleAxis(30, {0, 1, 0});
    auto& kept = world.Find("Kept").GetTransform();
    auto& moved = world.Find("Moved").GetTransform();

    SetValues(kept, from, false);
    EXPECT_EQ(kept.Parent(), nullptr);
    EXPECT_EQ(kept.localPosition, Vector3(6, 2, 3));  // the world position, under no parent
    EXPECT_EQ(kept.localScale, Vector3(2, 3, 4));
    EXPECT_EQ(kept.Rotation(), from.Rotation());

    SetValues(moved, from, true);
    EXPECT_EQ(moved.Parent(), from.Parent());
    EXPECT_EQ(moved.localPosition, Vector3(1, 2, 3));
    EXPECT_EQ(moved.Position(), from.Position());
}

}  // namespace
