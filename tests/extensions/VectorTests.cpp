#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "extensions/VectorExtensions.h"
#include "extensions/VectorUtils.h"

namespace {
using namespace Game::Scripts::Extensions;
using Engine::Vector3;
using Game::Scripts::Utils::VectorUtils;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(VectorExtensions, PicksThatDropOrMoveComponents) {
    EXPECT_EQ(SetY(Engine::Vector2(1, 2), 5), Vector3(1, 5, 0));  // the 2-vector's y is dropped
    EXPECT_EQ(X0Y(Engine::Vector2(1, 2)), Vector3(1, 0, 2));
    EXPECT_EQ(ZX(Vector3(1, 2, 3)), Engine::Vector2(3, 1));
    EXPECT_EQ(WX(Engine::Vector4(1, 2, 3, 4)), Engine::Vector2(4, 1));
}

TEST(VectorExtensions, RoundSendsExactHalvesToTheEvenNeighbour) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{2.5f, 3.5f, -2.5f}, {2, 4, -2}},
        {{1.4f, -1.6f, 0.5f}, {1, -2, 0}},
        {{-0.5f, -1.5f, 0.49999997f}, {0, -2, 0}},
        {{2.5000002f, -3.4999998f, 8388609.0f}, {3, -3, 8388609.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
}

TEST(VectorExtensions, InterpolationsClampTheirResultNotTheirInput) {
    const Vector3 a{0, 0, 0}, b{10, 20, -40};
    struct Case {
        float t;
        float linear, smooth, smoothest;  // share of the way from a to b
    };
    const Case cases[] = {
        {0.25f, 0.25f, 0.15625f, 0.103515625f},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {2, 1, 0, 1},   // smooth: 4 * (3 - 4) = -4, clamped to 0; smoothest: 8 * (2 * -3 + 10) = 32 -> 1
        {-1, 0, 1, 0},  // smooth: 1 * (3 + 2) = 5 -> 1; smoothest: -(-1 * -21 + 10) = -31 -> 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(LerpTo(a, b, c.t), b * c.linear, 1e-5f);
        ExpectNear(LerpSmoothTo(a, b, c.t), b * c.smooth, 1e-5f);
        ExpectNear(LerpSmoothestTo(a, b, c.t), b * c.smoothest, 1e-5f);
    }
}

TEST(VectorExtensions, AddRandomDrawsXThenYThenZWithBothEndsIncluded) {
    Engine::Random::InitState(3);
    const float x = Engine::Random::Range(-1.0f, 1.0f), y = Engine::Random::Range(-1.0f, 1.0f),
                z = Engine::Random::Range(-1.0f, 1.0f);
    Engine::Random::InitState(3);
    EXPECT_EQ(AddRandom({10, 20, 30}, -1, 1), Vector3(10 + x, 20 + y, 30 + z));
    EXPECT_EQ(AddRandom({1, 2, 3}, 0.5f, 0.5f), Vector3(1.5f, 2.5f, 3.5f));
}

TEST(VectorExtensions, RayCastHitsOnlyAPlaneAheadAndLogsEveryMiss) {
    const Engine::Plane ground({0, 1, 0}, 0);
    struct Case {
        Vector3 origin, direction, result;
        bool hit;
    };
    const Case cases[] = {
        {{0, 10, 0}, {0, -2, 0}, {0, 0, 0}, true},  // a hit at the origin: only the log tells
        {{3, 10, 4}, {1, -1, 0}, {13, 0, 4}, true},
        {{0, 10, 0}, {0, 1, 0}, {0, 0, 0}, false},  // the plane is behind
        {{0, 10, 0}, {1, 0, 0}, {0, 0, 0}, false},  // parallel
        {{0, 0, 0}, {0, -1, 0}, {0, 0, 0}, false},  // on the plane: nothing ahead
        {{0, 10, 0}, {0, 0, 0}, {0, 0, 0}, false},  // no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        Engine::Log::Capture log;
        ExpectNear(RayCast(ground, c.origin, c.direction), c.result, 1e-5f);
        EXPECT_EQ(log.Errors(), c.hit ? std::vector<std::string>{}
                                      : std::vector<std::string>{"ray cast did not hit the plane"});
    }
    Engine::Log::Capture log;
    ExpectNear(RayCast(Engine::Plane({0, 2, 0}, -5), {0, 0, 0}, {0, 1, 0}), {0, 5, 0});  // y = 5
    EXPECT_TRUE(log.Errors().empty());
}

TEST(VectorUtils, IsClampedIncludesBothEnds) {
    EXPECT_TRUE(VectorUtils::IsClamped({0, 1, 2}, 0, 2));
    EXPECT_FALSE(VectorUtils::IsClamped({0, 1, 2.1f}, 0, 2));
    EXPECT_FALSE(VectorUtils::IsClamped({-0.1f, 1, 1}, 0, 2));
    EXPECT_FALSE(VectorUtils::IsClamped({1, 3, 1}, 0, 2));
}

TEST(VectorUtils, TheStarHasItsTwentyFourEntriesInOrder) {
    const float h = 1 / std::sqrt(2.0f);
    const std::vector<Vector3> expected = {
        {1, 0, 0}, {-1, 0, 0}, {h, h, 0}, {-h, -h, 0}, {-h, h, 0}, {h, 0, h}, {-h, 0, -h}, {-h, 0, h},
        {0, 1, 0}, {0, -1, 0}, {h, h, 0}, {-h, -h, 0}, {h, -h, 0}, {0, h, h}, {0, -h, -h}, {0, -h, h},
        {0, 0, 1}, {0, 0, -1}, {h, 0, h}, {-h, 0, -h}, {h, 0, -h}, {0, h, h}, {0, -h, -h}, {0, h, -h},
    };
    const std::vector<Vector3> star = VectorUtils::GetVectorStar(2);
    ASSERT_EQ(star.size(), 24u);
    for (std::size_t i = 0; i < star.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(star[i], expected[i] * 2, 1e-6f);
        EXPECT_NEAR(star[i].Magnitude(), 2, 1e-6f);
    }
}

}  // namespace
