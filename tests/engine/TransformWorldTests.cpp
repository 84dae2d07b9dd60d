#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Quaternion.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "tests/support/World.h"

namespace {
using namespace Engine;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A child under a moved, turned and scaled parent: the parent's placement applies in the order
// scale, rotate, move.
class TransformWorld : public ::testing::Test {
protected:
    Testing::World world{R"({"objects":[{"name":"Parent","transform":{"position":[10,0,0],"scale":[2,2,2]},
        "children":[{"name":"Child","transform":{"position":[1,0,0]}}]}]})"};
    Transform& parent = world.Find("Parent").GetTransform();
    Transform& child = world.Find("Child").GetTransform();
    void SetUp() override { parent.localRotation = Quaternion::AngleAxis(90, {0, 0, 1}); }
};

TEST_F(TransformWorld, PositionGoesThroughEveryAncestor) {
    ExpectNear(child.Position(), {10, 2, 0});
    ExpectNear(child.InverseTransformPoint({10, 2, 0}), {0, 0, 0});
    ExpectNear(parent.InverseTransformPoint({10, 2, 0}), {1, 0, 0});
    ExpectNear(child.TransformPoint({0.5f, 0, 0}), {10, 3, 0});
}

TEST_F(TransformWorld, SettingWorldValuesKeepsThemUnderTheParent) {
    child.SetPosition({4, 5, 6});
    ExpectNear(child.Position(), {4, 5, 6});
    ExpectNear(child.localPosition, {2.5f, 3, 3});

    const Quaternion q = Quaternion::AngleAxis(30, {0, 1, 0});
    child.SetRotation(q);
    const Quaternion r = child.Rotation();
    ExpectNear(r * Vector3(1, 0, 0), q * Vector3(1, 0, 0));
    ExpectNear(r * Vector3(0, 1, 0), q * Vector3(0, 1, 0));
}

TEST(TransformWorldScale, AZeroScaleAxisReadsZeroComingBack) {
    Testing::World world(R"({"objects":[{"name":"Flat","transform":{"scale":[0,1,1]}}]})");
    ExpectNear(world.Find("Flat").GetTransform().InverseTransformPoint({3, 4, 5}), {0, 4, 5});
}

TEST(EngineMath, AngleSignAndApproximately) {
    EXPECT_FLOAT_EQ(Angle({1, 0, 0}, {0, 3, 0}), 90);
    EXPECT_FLOAT_EQ(Angle({1, 0, 0}, {-2, 0, 0}), 180);
    EXPECT_EQ(Angle({0, 0, 0}, {1, 0, 0}), 0);  // no direction to measure from
    EXPECT_FLOAT_EQ(Angle({1, 1, 0}, {1, 0, 0}), 45.0f);
    EXPECT_EQ(Sign(-0.1f), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0f + 2e-6f));
    EXPECT_TRUE(Approximately(0, 0));
    EXPECT_FALSE(Approximately(0, 1e-40f));  // near zero only a few of the smallest floats count
}

TEST(EngineComponents, BoxColliderLoadsFromDataAndRendererKeepsItsOwnBlock) {
    Testing::World world(R"({"objects":[{"name":"Box","components":[
        {"type":"BoxCollider","center":[1,2,3],"size":[4,5,6]},{"type":"Renderer"}]}]})");
    auto& box = world.Get<BoxCollider>("Box");
    EXPECT_EQ(box.Center(), Vector3(1, 2, 3));
    EXPECT_EQ(box.Size(), Vector3(4, 5, 6));

    auto& renderer = world.Get<Renderer>("Box");
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0));
    block.SetFloat("_Glow", 0.5f);
    renderer.SetPropertyBlock(block);
    block.SetFloat("_Glow", 2);  // the renderer took a copy

    MaterialPropertyBlock read;
    read.SetInt("_Stale", 1);
    renderer.GetPropertyBlock(read);
    EXPECT_FALSE(read.HasProperty("_Stale"));
    EXPECT_EQ(read.GetColor("_Color"), Color(1, 0, 0));
    EXPECT_EQ(read.GetFloat("_Glow"), 0.5f);
    EXPECT_EQ(read.GetInt("_Color"), 0);  // a value of another kind reads as zero
}

TEST(EngineComponents, ReadOnlyPropertyCannotComeFromData) {
    struct Probe : MonoBehaviour {
        int Count() const { return 3; }
        static void Describe(TypeInfo<Probe>& t) { t.Property("count", &Probe::Count); }
    };
    Testing::ResetGlobals();
    TypeRegistry::Register<Probe>("ReadOnlyProbe");
    EXPECT_THROW(
        Testing::World(R"({"objects":[{"name":"P","components":[{"type":"ReadOnlyProbe","count":4}]}]})"),
        DataError);
}

}  // namespace
