#include "extensions/SceneObjectExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "extensions/MaterialExtensions.h"
#include "extensions/TransformExtensions.h"
#include "tests/support/World.h"

namespace {
using namespace Game::Scripts::Extensions;
using Engine::Vector3;

std::vector<std::string> g_destroyed;

// Settings of every kind the copy treats differently.
struct Tuning : Engine::MonoBehaviour {
    float speed = 0;
    std::string label;
    Engine::Transform* anchor = nullptr;  // a transform field: never copied
    Engine::BoxCollider* box = nullptr;   // another component in a field: copied as a reference

    Engine::Renderer* Target() const { return _target; }  // a component property: never copied
    void SetTarget(Engine::Renderer* r) { _target = r; }
    int Level() const { return _level; }
    void SetLevel(int v) {
        if (v < 0) throw std::domain_error("no negative levels");
        _level = v;
    }
    int Mode() const { return _mode; }
    void SetMode(int v) { _mode = v; }

    static void Describe(Engine::TypeInfo<Tuning>& t) {
        t.Field("speed", &Tuning::speed)
            .Field("label", &Tuning::label)
            .Field("anchor", &Tuning::anchor)
            .Field("box", &Tuning::box)
            .Property("target", &Tuning::Target, &Tuning::SetTarget)
            .Property("level", &Tuning::Level, &Tuning::SetLevel)
            .Property("mode", &Tuning::Mode, &Tuning::SetMode);
    }

    Engine::Renderer* _target = nullptr;
    int _level = 0;
    int _mode = 0;
};

struct FineTuning : Tuning {
    int extra = 0;
    static void Describe(Engine::TypeInfo<FineTuning>& t) {
        t.Base<Tuning>().Field("extra", &FineTuning::extra);
    }
};

struct Noted : Engine::MonoBehaviour {
    void OnDestroy() override { g_destroyed.push_back(Owner().Name()); }
};

// The test types are known before the scene that uses them is built.
struct RegisterTestTypes {
    RegisterTestTypes() {
        Engine::TypeRegistry::Register<Tuning>("Tuning");
        Engine::TypeRegistry::Register<FineTuning>("FineTuning");
        Engine::TypeRegistry::Register<Noted>("Noted");
        g_destroyed.clear();
    }
};

class SceneObjects : public ::testing::Test, RegisterTestTypes {
protected:
    Engine::Testing::World world{R"({"objects":[
        {"name":"Canvas","children":[{"name":"Panel","children":[{"name":"Button","components":[{"type":"Noted"}]}]}],
         "components":[{"type":"BoxCollider"}]},
        {"name":"Source","components":[{"type":"Renderer"},
            {"type":"FineTuning","speed":2.5,"label":"fast","anchor":"Canvas","box":"Canvas","level":3,"mode":4,"extra":9}]},
        {"name":"Plain","components":[{"type":"Tuning"}]},
        {"name":"Parent","children":[{"name":"A","components":[{"type":"Noted"}]},{"name":"B","components":[{"type":"Noted"}]},
                                     {"name":"C","components":[{"type":"Noted"}]}]},
        {"name":"Empty"}]})"};
    FineTuning& source = world.Get<FineTuning>("Source");
};

TEST_F(SceneObjects, GetFullPathInSceneNamesEveryAncestor) {
    EXPECT_EQ(GetFullPathInScene(world.Find("Canvas").GetTransform()), "/Canvas");
    EXPECT_EQ(GetFullPathInScene(world.Find("Panel").GetTransform()), "/Canvas/Panel");
    EXPECT_EQ(GetFullPathInScene(world.Find("Button").GetTransform()), "/Canvas/Panel/Button");
}

TEST_F(SceneObjects, LookupsTreatADestroyedComponentAsAbsent) {
    Engine::GameObject& button = world.Find("Button");
    Engine::BoxCollider* found = nullptr;
    EXPECT_TRUE(TryGetComponentInParent(button.GetTransform(), found));
    EXPECT_EQ(found, world.Find("Canvas").GetComponent<Engine::BoxCollider>());  // from the grandparent
    EXPECT_TRUE(HasComponent<Noted>(button));

    Engine::DestroyImmediate(button.GetComponent<Noted>());
    EXPECT_FALSE(HasComponent<Noted>(button.GetTransform()));
    Noted* none = &world.Get<Noted>("A");
    EXPECT_FALSE(TryGetComponentInParent(button, none));
    EXPECT_EQ(none, nullptr);

    Noted* added = GetOrAddComponent<Noted>(button);
    EXPECT_NE(added, nullptr);
    EXPECT_EQ(GetOrAddComponent<Noted>(button), added);  // the second call finds the first
    std::vector<Noted*> all;
    button.GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SceneObjects, GetCopyOfSkipsTransformsInFieldsAndComponentsInPropertiesWithAnErrorLine) {
    source.SetTarget(world.Find("Source").GetComponent<Engine::Renderer>());
    auto* copy = world.Find("Empty").AddComponent<FineTuning>();
    copy->SetLevel(1);
    source._level = -1;  // its setter refuses this: the property is skipped, the walk goes on

    Engine::Log::Capture log;
    EXPECT_EQ(GetCopyOf(*copy, static_cast<const FineTuning&>(source)), copy);
    EXPECT_EQ(copy->extra, 9);
    EXPECT_EQ(copy->speed, 2.5f);
    EXPECT_EQ(copy->label, "fast");
    EXPECT_EQ(copy->Mode(), 4);
    EXPECT_EQ(copy->Level(), 1);
    EXPECT_EQ(copy->anchor, nullptr);
    EXPECT_EQ(copy->Target(), nullptr);
    EXPECT_EQ(copy->box, source.box);  // shared, like any other reference
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"component Source (Renderer)", "component Canvas (Transform)"}));
}

TEST_F(SceneObjects, GetCopyOfCopiesNothingBetweenDifferentTypes) {
    Tuning& plain = world.Get<Tuning>("Plain");
    EXPECT_EQ(GetCopyOf<Tuning>(plain, source), nullptr);  // a FineTuning is not a Tuning here
    EXPECT_EQ(plain.speed, 0);
}

TEST_F(SceneObjects, AddComponentCopyOntoTheExistingOneOrANewOne) {
    Engine::GameObject& plain = world.Find("Plain");
    auto count = [&] {
        std::vector<Tuning*> all;
        plain.GetComponents(all);
        return all.size();
    };
    Tuning& existing = world.Get<Tuning>("Plain");
    auto* model = world.Find("Empty").AddComponent<Tuning>();
    model->speed = 7;
    model->label = "model";

    EXPECT_EQ(AddComponentCopy(plain, *model, false), &existing);
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(existing.label, "model");

    auto* added = dynamic_cast<Tuning*>(AddComponentCopy(plain, *model, true));
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, &existing);
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(added->speed, 7);

    // The existing component found for the type may be of a derived type: then nothing is copied.
    EXPECT_EQ(AddComponentCopy(world.Find("Source"), *model, false), nullptr);
    EXPECT_EQ(source.label, "fast");
}

TEST_F(SceneObjects, DestroyAllChildrenGoesFromTheLastChildAtOnceOrAtTheFramesEnd) {
    Engine::Transform& parent = world.Find("Parent").GetTransform();
    DestroyAllChildren(world.Find("Empty").GetTransform(), true);  // nothing to do

    DestroyAllChildren(parent, false);
    EXPECT_EQ(parent.ChildCount(), 3);
    world.RunFrames(1);
    EXPECT_EQ(parent.ChildCount(), 0);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"C", "B", "A"}));

    g_destroyed.clear();
    DestroyAllChildren(world.Find("Canvas").GetTransform(), true);
    EXPECT_EQ(world.Find("Canvas").GetTransform().ChildCount(), 0);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"Button"}));  // the grandchild goes with its parent
}

TEST_F(SceneObjects, SetToMovesAndTurnsButLeavesScaleAndParent) {
    Engine::Transform& button = world.Find("Button").GetTransform();
    Engine::Transform& target = world.Find("Plain").GetTransform();
    target.localPosition = {4, 5, 6};
    target.localRotation = Engine::Quaternion::AngleAxis(45, {1, 0, 0});
    target.localScale = {3, 3, 3};
    world.Find("Canvas").GetTransform().localPosition = {1, 1, 1};
    SetTo(button, target);
    EXPECT_EQ(button.Parent(), &world.Find("Panel").GetTransform());
    EXPECT_EQ(button.Position(), Vector3(4, 5, 6));
    EXPECT_EQ(button.localScale, Vector3(1, 1, 1));
    const Vector3 up = button.Rotation() * Vector3(0, 1, 0), expected = target.Rotation() * Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, expected.y, 1e-6f);
    EXPECT_NEAR(up.z, expected.z, 1e-6f);
}

TEST_F(SceneObjects, PropertyBlockIsOneSharedObjectThatEachCallRefills) {
    Engine::Renderer& renderer = world.Get<Engine::Renderer>("Source");
    Engine::MaterialPropertyBlock& empty = GetPropertyBlock();
    EXPECT_TRUE(empty.IsEmpty());
    empty.SetFloat("_Glow", 1);
    renderer.SetPropertyBlock(empty);

    Engine::MaterialPropertyBlock& unrelated = GetPropertyBlock();
    EXPECT_EQ(&unrelated, &empty);
    EXPECT_TRUE(unrelated.IsEmpty());
    unrelated.SetColor("_Tint", {0, 1, 0});

    Engine::MaterialPropertyBlock& filled = GetPropertyBlock(renderer);
    EXPECT_EQ(&filled, &empty);
    EXPECT_EQ(filled.GetFloat("_Glow"), 1);
    EXPECT_FALSE(filled.HasProperty("_Tint"));  // refilled, not added to
}

}  // namespace
